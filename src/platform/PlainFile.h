// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace platform {

// An ordinary file (a link to one counts): not a folder, pipe, socket or device, so that
// reading it neither blocks nor reads without end. A dangling link is none.
bool isPlainFile(const QString &path);

// Whether the file can be opened for reading now; a link is not followed.
bool opensForReading(const QString &path);

} // namespace platform
