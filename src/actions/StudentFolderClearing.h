#pragma once
// Clearing several student folders at once. On a file server every step of a clearing is
// a network round trip, and the time goes into waiting for the answers; workers that each
// clear a folder of their own keep several requests in flight. What the teacher is told
// stays what one worker going through the folders in order would tell.

#include "actions/EntriesThatStayed.h"
#include "actions/RunProgress.h"
#include "platform/FolderClearing.h"

#include <QStringList>

// How many student folders are cleared at once. Measured on the file-server stand-in with
// the lesson room (bench/README.md, "Clearing on several student folders at once"): at a
// round trip of 1 ms, 8 workers clear about six times as fast as one `rm -rf`, as fast
// as `rm -rf` on 8 folders at a time, and 16 gain little more; on a local disk the
// number makes no difference. More workers would also mean more requests in flight on
// the school's server at once for little gain.
constexpr int kClearingWorkers = 8;

// Empties each of `folders` by the rules of CLEAR_DIR (platform::clearFolder), up to
// `workers` of them at once; with one worker, one after the other on the calling thread.
// `progress` is told when each folder is begun and finished, from the thread that clears
// it. Returns what stayed, the names in the order of `folders` and, within a folder, in
// the order the clearing met them.
EntriesThatStayed clearStudentFolders(const QStringList &folders, bool withSubfolders,
                                      const platform::SparedFolders &spared, RunProgress &progress,
                                      int workers = kClearingWorkers);
