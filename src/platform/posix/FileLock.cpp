// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FileLock.h"

#include "platform/NativeName.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

FileLock::FileLock(const QString &lockFile) : m_path(toNativeName(lockFile)) {}

FileLock::~FileLock()
{
    if (m_fd < 0)
        return;
    // Removed while still locked: whoever waits on this file finds it gone and starts over.
    unlink(m_path.constData());
    close(m_fd);
}

FileLock::Attempt FileLock::tryTake()
{
    // Open to all the file's folder lets write to, so that two teachers sharing a folder
    // wait for each other. Opened for writing, as a lock over NFS requires.
    const int fd = open(m_path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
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
    // The holder before may have removed the file between our open and our lock: then
    // this lock guards nothing, and the next attempt starts over with the name.
    struct stat held {};
    struct stat named {};
    if (fstat(fd, &held) != 0 || lstat(m_path.constData(), &named) != 0 || held.st_dev != named.st_dev
        || held.st_ino != named.st_ino) {
        close(fd);
        return Attempt::Busy;
    }
    m_fd = fd;
    return Attempt::Taken;
}

} // namespace platform
