// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A run over the student folders as the teacher sees it: the work goes on off the GUI
// thread, so the windows keep painting, under the wait cursor; the questions it asks come
// up as always; when it lasts longer than about a second, the progress window shows how
// far it has come, and offers to cancel, until it ends. A question open when that second
// is over stays on top: the progress window comes up once it is answered.

#include "actions/FolderProgress.h"

#include <functional>

namespace actions {

enum class RunEnd {
    Completed, // the work went to its end (a Cancel in one of its questions included)
    Cancelled, // the teacher cancelled in the progress window
    Quit,      // the session ended or a signal came: the program ends next
    Failed,    // the work failed; the teacher has been told why
};

struct RunOutcome {
    RunEnd end = RunEnd::Completed;
    qsizetype foldersDone = 0;
    qsizetype folderCount = 0;
};

// Runs `work`, which tells `progress` how many student folders there are and how they go,
// and stops when `progress` says it is to. An exception thrown in the work ends the run
// with a message: text 1523, then what was thrown on a line of its own.
RunOutcome runOverStudentFolders(const std::function<void(FolderProgress &progress)> &work);

// The message a run cancelled in the progress window ends with: text 1522, with how many
// student folders were done for %1 and of how many for %2.
QString cancelledMessage(const RunOutcome &outcome);

} // namespace actions
