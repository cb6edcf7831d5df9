// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SparedFolders.h"

#include "platform/NativeName.h"
#include "platform/posix/Descriptor.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace platform {

namespace {

// Calls `visit` for the folder open at `fd` and then for each folder above it, up through
// "..", which leads to the real folder above even where the name took a link, until
// `visit` answers false or the root, which is its own "..", has been visited. Closes `fd`.
template <typename Visit>
void walkUp(int fd, Visit visit)
{
    Descriptor folder(fd);
    struct stat status {};
    struct stat below {};
    bool first = true;
    while (folder.isOpen() && fstat(folder.get(), &status) == 0) {
        if (!first && status.st_dev == below.st_dev && status.st_ino == below.st_ino)
            return;
        if (!visit(std::pair<quint64, quint64>(status.st_dev, status.st_ino)))
            return;
        first = false;
        below = status;
        folder = Descriptor(openat(folder.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
    }
}

int openPlace(const QString &folder)
{
    return folder.isEmpty() ? -1 : open(toNativeName(folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

} // namespace

SparedFolders::SparedFolders(const QString &room, const QStringList &kept)
{
    addWithFoldersAbove(room, m_room);
    for (const QString &folder : kept)
        addWithFoldersAbove(folder, m_kept);
}

// Notes `folder` in `exactly` and, with every folder above it, in m_folders.
void SparedFolders::addWithFoldersAbove(const QString &folder, std::set<Identity> &exactly)
{
    bool first = true;
    walkUp(openPlace(folder), [&](const Identity &identity) {
        if (first)
            exactly.insert(identity);
        first = false;
        return m_folders.insert(identity).second;
    });
}

bool SparedFolders::spares(quint64 device, quint64 inode) const { return m_folders.count({device, inode}) != 0; }

bool SparedFolders::sparesStudentFolder(const QString &location) const
{
    bool spared = false;
    bool first = true;
    walkUp(openPlace(location), [&](const Identity &identity) {
        if (first && spares(identity.first, identity.second)) {
            spared = true;
            return false;
        }
        first = false;
        if (m_room.count(identity) != 0)
            return false;
        spared = m_kept.count(identity) != 0;
        return !spared;
    });
    return spared;
}

} // namespace platform
