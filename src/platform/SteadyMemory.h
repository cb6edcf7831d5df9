// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the C library keeps the program's memory. The program is open all day and the
// teacher does the same things lesson after lesson: after each lesson it is to hold what
// it held after the first.

namespace platform {

// Called first in main, before any thread starts, with main's arguments.
// - Every thread keeps a cache of small blocks it freed, which fills further over a day
//   (up to some hundred kB a thread) and holds the pages the blocks lie in. The C library
//   reads whether there are such caches only as a program starts: the program starts
//   itself anew (the same process, the same arguments) without them, unless the setting
//   is made already (by the administrator, or by this start).
// - Free memory at the end of a heap goes back to the system at once, for the heaps of
//   the worker threads too.
void keepMemorySteady(char **argv);

// Gives the free pages inside every heap back to the system: after each of the teacher's
// actions, whose windows and runs leave freed blocks here and there.
void giveBackFreeMemory();

} // namespace platform
