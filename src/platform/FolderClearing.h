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
// clearing runs is removed as a link. A spared folder (see below) is never entered.
// Trees of any depth are cleared with a bounded number of open descriptors and without
// recursion.

#include <QString>
#include <QStringList>

#include <functional>
#include <set>
#include <utility>

namespace platform {

// The folders a clearing never empties: each folder given and every folder above it, so
// that a folder which is one of them, or holds one of them, is passed over whatever name
// or link leads to it. They are known by what they are on disk, taken when the set is
// made; a folder given that does not exist spares nothing.
class SparedFolders {
public:
    SparedFolders() = default;
    explicit SparedFolders(const QStringList &folders);

    // Whether the folder with this device and inode is, or holds, a spared folder.
    bool spares(quint64 device, quint64 inode) const;

private:
    std::set<std::pair<quint64, quint64>> m_folders;
};

// Told the full name of each entry that should have gone but stayed: a file that could
// not be deleted, a subfolder that could not be entered or removed for a reason of its
// own, a spared folder, or a folder whose remaining content could no longer be reached
// safely. What stays by rule (hidden subfolders, and the folders that hold them) is not
// told.
using StayedEntryHandler = std::function<void(const QString &fullName)>;

// Empties `folder` as described above; when `folder` is itself spared, nothing in it is
// touched and it is told. A folder that does not exist, or is not a folder, has nothing
// to clear.
void clearFolder(const QString &folder, bool withSubfolders, const SparedFolders &spared,
                 const StayedEntryHandler &stayed);

} // namespace platform
