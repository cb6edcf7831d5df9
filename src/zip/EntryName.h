// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The name a collected file gets in the archive. A name on disk that is not UTF-8 (left by
// a USB stick or an old Windows share) is read as Windows-1252, as the language and INI
// files are, so that unzip tools show it as the student sees it; each part of the path is
// read on its own. The same name on disk always becomes the same entry, so that a second
// collect replaces it.

#include <QString>

namespace archiver {

// `below`: the file's path below the pattern's folder, "/" between the parts, as read
// from disk (bytes that are not UTF-8 carried as platform::fromNativeName carries them).
QString archiveEntryName(const QString &below);

} // namespace archiver
