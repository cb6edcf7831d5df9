// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Clearing several student folders at once. On a file server every step of a clearing is
// a network round trip, and the time goes into waiting for the answers; workers that each
// clear a folder of their own keep several requests in flight. What the teacher is told
// stays what one worker going through the folders in order would tell.

#include "actions/EntriesThatStayed.h"
#include "actions/RunProgress.h"
#include "platform/FolderClearing.h"

#include <QStringList>

// How many student folders are cleared at once, chosen by measurement (bench/README.md,
// "Several student folders at once"). On the file-server stand-in at a round trip of
// 1 ms, 8 workers clear the lesson room 8 times as fast as one worker or one `rm -rf`,
// and 2.5 to 3 times as fast as `rm -rf` on 8 folders at a time; on a local disk they
// are as fast as one worker on tmpfs and faster where the disk makes them wait. 16 were
// faster still on the share, but a worker holds up to 65 descriptors in a deep tree
// (64 open levels and a listing), and 16 of them would pass the usual limit of 1,024
// per process, where 8 stay at half of it; fewer requests in flight also leave more of
// the school's server to the other rooms.
constexpr int kClearingWorkers = 8;

// Empties each of `folders` by the rules of CLEAR_DIR (platform::clearFolder), up to
// `workers` of them at once, fewer where the process may not open the descriptors for so
// many or cannot start so many threads (run/Workers.h); with one worker, one after the
// other on the calling thread. `progress` is told when each folder is begun and finished,
// from the thread that clears it; once it says the run is to stop, the folders being
// cleared are finished and no other is begun. Returns what stayed in the folders cleared,
// the names in the order of `folders` and, within a folder, in the order the clearing met
// them. An exception thrown in the work stops the run and is raised again here.
EntriesThatStayed clearStudentFolders(const QStringList &folders, bool withSubfolders,
                                      const platform::SparedFolders &spared, RunProgress &progress,
                                      int workers = kClearingWorkers);
