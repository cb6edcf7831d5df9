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

#include "platform/SparedFolders.h"

#include <QString>

#include <functional>

namespace platform {

// Told the full name of each entry that should have gone but stayed: a file that could
// not be deleted, a subfolder that could not be entered or removed for a reason of its
// own, a spared folder, or a folder whose remaining content could no longer be reached
// safely. What stays by rule (hidden subfolders, and the folders that hold them) is not
// told.
using StayedEntryHandler = std::function<void(const QString &fullName)>;

// Empties `folder` as described above; when `folder` is itself spared, or cannot be
// reached, nothing in it is touched and it is told. A folder that does not exist, or is
// not a folder, has nothing to clear.
void clearFolder(const QString &folder, bool withSubfolders, const SparedFolders &spared,
                 const StayedEntryHandler &stayed);

} // namespace platform
