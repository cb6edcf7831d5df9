// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The room work is handed back into when the command line names none: the folder of
// students' folders ([TARGET] PATH) in TRELVIX's INI file beside the program, a relative
// path taken beside the INI file, as TRELVIX takes it.

#include <QString>

namespace archiver {

// Empty when there is no such INI file or it names no room.
QString defaultRoom();

} // namespace archiver
