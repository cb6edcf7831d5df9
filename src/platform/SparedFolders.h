// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The folders no run over the student folders may empty or write into, known by what
// they are on disk (device and inode), taken when the set is made. A folder given that
// does not exist spares nothing.

#include <QString>
#include <QStringList>

#include <set>
#include <utility>

namespace platform {

class SparedFolders {
public:
    SparedFolders() = default;
    // `room` is the folder that holds the student folders; `kept` are the folders of the
    // teacher's own (the teacher's folder, the source folders).
    SparedFolders(const QString &room, const QStringList &kept);

    // Whether the folder with this device and inode is the room, a kept folder, or a
    // folder above one of them.
    bool spares(quint64 device, quint64 inode) const;

    // Whether the student folder open at `location` (a path that names that very folder,
    // wherever it lies) is spared: when spares() says so, and when its real location lies
    // inside a kept folder, unless the room lies between them (a room kept inside the
    // teacher's folder stays a room, a folder of the teacher's kept inside the room stays
    // the teacher's). False when `location` cannot be opened.
    bool sparesStudentFolder(const QString &location) const;

private:
    using Identity = std::pair<quint64, quint64>;
    void addWithFoldersAbove(const QString &folder, std::set<Identity> &exactly);
    std::set<Identity> m_folders; // each folder given and every folder above it
    std::set<Identity> m_kept;    // the kept folders themselves
    std::set<Identity> m_room;    // the room itself, when it exists
};

} // namespace platform
