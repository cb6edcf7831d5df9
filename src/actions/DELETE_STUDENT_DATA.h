// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Clearing the student folders: every student folder is emptied, with or without its
// subfolders, and the teacher is told the outcome in one message.

#include "actions/FolderFailures.h"
#include "platform/FolderClearing.h"

#include <QString>

// Lists the student folders, then empties them by CLEAR_DIR's rules, several at once
// (clearStudentFolders), under the wait cursor; then tells the teacher: text 1502 when
// everything went, text 1510 with the first names that stayed and why (when there were
// more, how many and the student folders they stayed in), or why no student folder was
// found. A search of the room that broke off is named after the folders it found. Cancelled in the progress window, it tells how far it came (text 1522),
// followed by what stayed in the folders it reached; after a quit or a failure it tells
// nothing more.
void DELETE_STUDENT_DATA(bool with_subfolders);

// Empties `folder`: all its files, hidden and read-only ones included, and with
// `with_subfolders` every subfolder that is not hidden, with its content. The folder
// itself stays; links inside it are removed, never followed; a spared folder is left
// whole and told as an entry that stayed. The short form spares sparedFolders()
// (actions/StudentFolders.h).
void CLEAR_DIR(const QString &folder, bool with_subfolders, const platform::SparedFolders &spared,
               actions::FolderFailures &stayed);
void CLEAR_DIR(const QString &folder, bool with_subfolders);
