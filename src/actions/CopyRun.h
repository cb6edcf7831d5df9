// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The copy run: chosen files of one source folder into every student folder.

#include "actions/FolderFailures.h"
#include "actions/RunProgress.h"

#include <QString>
#include <QStringList>

namespace actions {

// How many copies are made at once at most. On a file server every step of a copy waits
// a round trip, so copies made side by side finish in a fraction of the time; the number
// was chosen by measurement (bench/README.md, "Copying: copies put in place at once", with
// the figures).
inline constexpr int kCopyWorkers = 16;

// Copies each of `names` from `sourceFolder` into each of `folders`, replacing files of
// the same name. A folder reached only through someone else's link, or spared
// (sparedFolders()), gets no file: each of its copies fails. What lands and what is
// asked is what copying student folder by student folder in the order of `folders`, and
// file by file in the order of `names`, gives:
// after a failed copy the teacher is asked (the name, "  ->  " and the folder, under text
// 1601) whether to go on; OK goes on with the next copy, Cancel ends the run, and no copy
// after that point is put in place. A folder that cannot be reached (a link whose folder
// is missing) fails each of its copies, as any folder does.
//
// The copies are made by `workers` threads; the calling thread only follows the order
// above, asks the questions and looks at the stop. The workers prepare the copies ahead
// as hidden files beside their targets and never ask. At most twice `workers` copies
// past the next one in the order are prepared or being prepared at any time, whatever the
// number of folders: as many copies in waiting (platform::PreparedCopy), each at most the
// size of the largest source file and holding at most one descriptor. A prepared copy is
// put in place by a worker as soon as every copy before it, from the next one in the
// order on, is prepared or in place: the copies of different student folders go in place
// at once, and none goes in place past a copy whose preparing failed or whose putting in
// place failed, while its question is open or after it. A copy whose preparing failed
// is made again at its turn before it is asked about (one that failed for want of room
// alone, as one worker makes it), and a target that changed since its copy was prepared
// is judged again when the copy is put in place.
//
// One case differs from one worker going through the folders in turn: a copy that fails
// as it is put in place after its preparing succeeded (a rename the share refuses, a
// target that changed and whose copy made again fails) while copies after it were
// already being put in place. Those later copies are in place, or are put in place while
// its question opens; when the teacher answers Cancel there, they stay in place, where
// one worker would not have made them yet. What is asked, and in which order, is the
// same. (Likewise a stop that comes while several copies are being put in place leaves
// those in place that had reached the file system; one before them that had to be made
// again for a changed target, or had not yet reached it, is dropped, so that a later
// copy may be in place where an earlier one is not.)
//
// Cancel, or a stop, stops every copy in hand between pieces, a copy made again at its
// turn or for a changed target included, and removes every prepared copy before
// returning; nothing is begun or put in place after it. platform::discardPreparedCopies,
// called from elsewhere (a quit, a signal), ends the run the same way, without a further
// question. With one worker there is one copy in hand at a time, and the run is the
// copies one after the other.
//
// Hidden files of failed copies that the file system would not let go are named at the
// end, under text 1530.
//
// `progress` hears of a folder when its first copy is begun, from any thread, and that
// it is finished once its last copy is in place (or it had none to get), in the order of
// `folders`. Once it says the run is to stop, the run ends as at Cancel in a question: no
// copy is begun or put in place after that, the prepared ones are removed, the folders
// whose copies are all in place nonetheless, one after the other in that order, are told
// finished, and the result is false.
//
// Fewer workers are started where the process may not open the descriptors for so many
// or cannot start so many threads, down to none: the calling thread then makes the
// copies one after the other, and a copy it has begun is completed before a stop is
// seen. An exception thrown in a worker ends the run as a stop does and is raised again
// here.
struct CopyOutcome {
    bool completed = true;  // false when the teacher cancelled, or the run was stopped
    FolderFailures failed;  // the copies that failed and were gone on from, in their order
};
CopyOutcome copyIntoStudentFolders(const QString &sourceFolder, const QStringList &names, const QStringList &folders,
                                   RunProgress &progress, int workers = kCopyWorkers);

} // namespace actions

// copyIntoStudentFolders for the one student folder `folder`.
bool COPY_SELECTED_TO(const QString &sourceFolder, const QStringList &names, const QString &folder);

namespace actions {

// copyIntoStudentFolders for every student folder, listed before the first copy, under
// the wait cursor. Unless the teacher cancelled at a question, ends with a message: that
// the run was cancelled in the progress window and how far it came, that no student
// folder was found, else text 1504 when `names` is empty, else text 1503 when every copy
// was made. Otherwise text 1540 with how many copies failed of how many and the student
// folders they failed in (the first few, each with the reason of its first failure, and
// text 1541 for the rest), and, where the search of the room broke off, text 1542 with the
// room and the reason. After a quit or a failure it tells nothing more.
void copyToStudentFolders(const QString &sourceFolder, const QStringList &names);

} // namespace actions
