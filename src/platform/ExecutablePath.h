// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace platform {

// The running program's full path. Tests may stand in another path for it, to place
// the program's INI and language files in a temporary folder.
QString executablePath();
void setExecutablePath(const QString &path); // empty: the real path again

} // namespace platform
