// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/posix/LockWithoutWaiting.h"

#include <cerrno>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

// Makes a single flock attempt and sorts the result for callers such as RoomLock::tryTake.
LockAttempt lockWithoutWaiting(int fd, int operation)
{
    if (flock(fd, operation | LOCK_NB) == 0)
        return LockAttempt::Taken;
    // close may change errno, which the caller reads after Failed.
    const int error = errno;
    close(fd);
    errno = error;
    return error == EWOULDBLOCK || error == EINTR ? LockAttempt::Busy : LockAttempt::Failed;
}

} // namespace platform
