// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FolderLock.h"

#include "platform/NativeName.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

FolderLock::FolderLock(const QString &folder) : m_path(toNativeName(folder)) {}

FolderLock::~FolderLock()
{
    if (m_fd >= 0)
        close(m_fd); // gives the lock up
}

FolderLock::Attempt FolderLock::tryTake()
{
    if (m_fd >= 0)
        return Attempt::Taken;
    // Reading the folder is all it takes: whoever may write into it can read it too.
    const int fd = open(m_path.constData(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        m_error = errno;
        return Attempt::Failed;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        close(fd);
        if (error == EWOULDBLOCK || error == EINTR)
            return Attempt::Busy;
        m_error = error;
        return Attempt::Failed;
    }
    m_fd = fd;
    return Attempt::Taken;
}

} // namespace platform
