// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Start-up: the built-in texts, the INI file beside the program, the language step and
// the configuration.

#include <QString>

// The program's full path without its extension; the language step cuts it to the
// program's folder (with a trailing separator).
extern QString PROGRAM_PATH;

// The INI file: PROGRAM_PATH + ".INI", found in that folder without regard to case.
extern QString INI_NAME;

// Registers the built-in texts, locates the INI file and runs the language step. False
// (after telling the teacher) when there is no INI file, or none that can be read as one:
// a folder, pipe or device of that name, or a file above platform::kReadLimit.
bool INIT_LANGUAGE();

// Reads and checks the INI file `iniName` into the configuration globals and SOURCE_LIST;
// relative paths in it are taken from its folder. False after a failure has been shown
// to the teacher.
bool READ_CONFIG(const QString &iniName);
