// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FolderLock.h"

#include "platform/NativeName.h"
#include "platform/posix/LockWithoutWaiting.h"
#include "platform/posix/SystemFailure.h"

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
    const Attempt attempt = fd < 0 ? Attempt::Failed : lockWithoutWaiting(fd, LOCK_EX);
    if (attempt == Attempt::Failed)
        m_failure = systemFailure(fd < 0 ? FailedStep::Open : FailedStep::Lock, fromNativeName(m_path));
    if (attempt == Attempt::Taken)
        m_fd = fd;
    return attempt;
}

} // namespace platform
