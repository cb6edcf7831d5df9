// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A run over the student folders as the teacher sees it: the work goes on off the GUI
// thread, so the windows keep painting, under the wait cursor; the questions it asks come
// up as always; when it lasts longer than about a second, the progress window shows how
// far it has come, until it ends.

#include "actions/FolderProgress.h"

#include <functional>

// Runs `work`, which tells `progress` how many student folders there are and how they go.
void runOverStudentFolders(const std::function<void(FolderProgress &progress)> &work);
