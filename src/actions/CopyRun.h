// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The copy run: chosen files of one source folder into every student folder.

#include "actions/RunProgress.h"

#include <QString>
#include <QStringList>

// How many copies are made at once. On a file server every step of a copy waits a round
// trip, so copies made side by side finish in a fraction of the time. Chosen by
// measurement (bench/README.md, "On a file server"): 5 sheets into 30 student folders
// behind a round trip of 1 ms took 2.7 s with one worker, 0.82 s with 4, 0.60 s with 8,
// 0.64 s with 16 and 0.75 s with 32; past 8 the threads only add work for the processor.
// On a local disk 8 are no slower than one (bench/copying.md).
inline constexpr int kCopyWorkers = 8;

// Copies each of `names` from `sourceFolder` into each of `folders`, replacing files of
// the same name. A folder reached only through someone else's link, or spared
// (sparedFolders()), gets no file: each of its copies fails. What lands and what is
// asked is what copying student folder by student folder in the order of `folders`, and
// file by file in the order of `names`, gives:
// after a failed copy the teacher is asked (the name, "  ->  " and the folder, under text
// 1601) whether to go on; OK goes on with the next copy, Cancel ends the run, and no copy
// after that point is put in place. False when the teacher cancelled.
//
// With more than one worker, `workers` threads prepare the copies ahead as hidden files
// beside their targets, and the calling thread puts them in place and asks the questions,
// in the order above; the workers never ask. At most twice `workers` copies are prepared
// or being prepared at any time, whatever the number of folders: as many hidden files,
// each at most the size of the largest source file, and no descriptor held by a copy
// that waits to be put in place. Cancel removes every one of them before returning.
//
// `progress` hears of a folder when its first copy is begun, from any thread, and that
// it is finished once its last copy is in place (or it had none to get).
bool copyIntoStudentFolders(const QString &sourceFolder, const QStringList &names, const QStringList &folders,
                            RunProgress &progress, int workers = kCopyWorkers);

// copyIntoStudentFolders for the one student folder `folder`.
bool COPY_SELECTED_TO(const QString &sourceFolder, const QStringList &names, const QString &folder);

// copyIntoStudentFolders for every student folder, listed before the first copy, under
// the wait cursor. Unless the teacher cancelled, ends with a message: that no student
// folder was found, else text 1504 when `names` is empty, else text 1503.
void copyToStudentFolders(const QString &sourceFolder, const QStringList &names);
