// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program once its application object is made: the start-up (the language window,
// the INI file and their messages), then the main window until the teacher or the
// session ends it.

namespace app {

// Gives the program's exit code.
int runProgram();

} // namespace app
