// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Clearing several student folders at once. On a file server every step of a clearing is
// a network round trip, and the time goes into waiting for the answers; workers that each
// clear a folder of their own keep several requests in flight. What the teacher is told
// stays what one worker going through the folders in order would tell.

#include "actions/FolderFailures.h"
#include "actions/RunProgress.h"
#include "platform/FolderClearing.h"

#include <QStringList>

namespace actions {

// How many student folders are cleared at once at most, chosen by measurement on the
// file-server stand-in (bench/README.md, "Several student folders at once", where the
// figures and the reasons against more stand). Fewer are started where the descriptor
// limit leaves no room for so many.
constexpr int kClearingWorkers = 8;

// Empties each of `folders` by the rules of CLEAR_DIR (platform::clearFolder), up to
// `workers` of them at once, fewer where the process may not open the descriptors for so
// many or cannot start so many threads (run/Workers.h); with one worker, one after the
// other on the calling thread. `progress` is told when each folder is begun and finished,
// from the thread that clears it; once it says the run is to stop, the folders being
// cleared are finished and no other is begun. Returns what stayed in the folders cleared,
// in the order of `folders` and, within a folder, in the order the clearing met them,
// each with the folder it stayed in. An exception thrown in the work stops the run and is raised again here.
FolderFailures clearStudentFolders(const QStringList &folders, bool withSubfolders,
                                   const platform::SparedFolders &spared, RunProgress &progress,
                                   int workers = kClearingWorkers);

} // namespace actions
