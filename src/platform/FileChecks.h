// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Existence tests for start-up, and the case-blind lookup of a file beside the program.

#include <QString>

namespace platform {

// An existing file that is not a folder (a link to a file counts).
bool isExistingFile(const QString &path);

// An existing folder (a link to a folder counts).
bool isExistingFolder(const QString &path);

// The path of the entry in `path`'s folder whose name equals `path`'s name without regard
// to letter case; the exact name wins when several match. `path` itself when none does.
QString findIgnoringCase(const QString &path);

} // namespace platform
