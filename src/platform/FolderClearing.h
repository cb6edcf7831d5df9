// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Emptying one folder on disk, the deletion behind clearing the student folders.
//
// Pass 1 removes every entry of the folder that is not a folder: plain files, hidden
// ones included, and symbolic links, whatever they point to. When an entry will not go,
// the folder it lies in is given back its owner write bit (it then counts as "archive
// only") and the entry is tried once more; a file's own mode is never changed, since a
// hard link shares it with a file that may lie outside the room. Pass 2, on request,
// empties every real subfolder whose name does not begin with "." the same way, deepest
// first, and removes it; hidden subfolders are neither entered nor removed. The folder
// itself always stays. It may be a link to a folder (the student folders of a room can
// be), but no link below it is ever followed, and a folder swapped for a link while the
// clearing runs is removed as a link. The folder itself is reached only on the way the
// links to a student folder allow (owned by root or by the account that runs the
// program); reached only through someone else's link, it is told and left alone. A spared
// folder is never entered, and neither is a folder to clear whose real location lies in
// one of the teacher's kept folders (SparedFolders::sparesStudentFolder).
// Trees of any depth are cleared with a bounded number of open descriptors and without
// recursion.

#include "platform/Failure.h"
#include "platform/SparedFolders.h"

#include <QString>

#include <functional>

namespace platform {

// Told of each entry that should have gone but stayed, as a failure: its full name, the
// step and the reason. A file that could not be deleted (FailedStep::Remove), a subfolder
// that could not be entered (Open) or removed (Remove), a spared folder (Open, EACCES), a
// folder whose listing broke off or whose remaining content could no longer be reached
// safely (List, Open), or one whose status could not be read (Status). What stays by rule
// (hidden subfolders, and the folders that hold them) is not told.
using StayedEntryHandler = std::function<void(const Failure &stayed)>;

// Empties `folder` as described above; when `folder` is itself spared, or cannot be
// reached, nothing in it is touched and it is told. A folder that does not exist, or is
// not a folder, has nothing to clear; a link to a folder that is missing (the link itself
// is there) is told as a folder that cannot be reached.
void clearFolder(const QString &folder, bool withSubfolders, const SparedFolders &spared,
                 const StayedEntryHandler &stayed);

} // namespace platform
