#pragma once
// Emptying one folder on disk, the deletion behind clearing the student folders.
//
// Pass 1 removes every entry of the folder that is not a folder: plain files, hidden
// ones included, and symbolic links, whatever they point to. A file that will not go is
// given back its owner write bit (it then counts as "archive only") and tried once more.
// Pass 2, on request, empties every real subfolder whose name does not begin with "."
// the same way, deepest first, and removes it; hidden subfolders are neither entered nor
// removed. The folder itself always stays. It may be a link to a folder (the student
// folders of a room can be), but no link below it is ever followed, and a folder swapped
// for a link while the clearing runs is removed as a link. Trees of any depth are
// cleared with a bounded number of open descriptors and without recursion.

#include <QString>

#include <functional>

namespace platform {

// Told the full name of each entry that should have gone but stayed: a file that could
// not be deleted, a subfolder that could not be entered or removed for a reason of its
// own, or a folder whose remaining content could no longer be reached safely. What stays
// by rule (hidden subfolders, and the folders that hold them) is not told.
using StayedEntryHandler = std::function<void(const QString &fullName)>;

// Empties `folder` as described above. A folder that does not exist, or is not a
// folder, has nothing to clear.
void clearFolder(const QString &folder, bool withSubfolders, const StayedEntryHandler &stayed);

} // namespace platform
