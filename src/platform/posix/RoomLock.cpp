// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/RoomLock.h"

#include "platform/NativeName.h"
#include "platform/posix/LockWithoutWaiting.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace platform {

namespace {

// A folder every account may make files in, each keeping its own (the sticky bit).
bool isSharedLockFolder(const char *folder)
{
    struct stat status {};
    return lstat(folder, &status) == 0 && S_ISDIR(status.st_mode) && (status.st_mode & S_ISVTX)
           && (status.st_mode & S_IWOTH);
}

QByteArray lockFolder()
{
    static const QByteArray folder = isSharedLockFolder("/run/lock") ? QByteArray("/run/lock") : QByteArray("/tmp");
    return folder;
}

constexpr int kOpenFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
constexpr int kAttemptsToOpen = 8; // a file made and removed by others in between, again and again

// Opens the lock file, making it when it is not there. Reading it is all a lock takes, so
// a file another account made serves as well; it is made readable by everybody, whatever
// the umask. A link or anything else but a plain file in its place is refused.
int openLockFile(const QByteArray &path)
{
    for (int attempt = 0; attempt < kAttemptsToOpen; ++attempt) {
        int fd = open(path.constData(), kOpenFlags);
        if (fd < 0 && errno == ENOENT) {
            fd = open(path.constData(), kOpenFlags | O_CREAT | O_EXCL, 0644);
            if (fd < 0 && errno == EEXIST)
                continue;
            if (fd >= 0)
                fchmod(fd, 0644);
        }
        if (fd < 0)
            return -1;
        struct stat status {};
        if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
            close(fd);
            errno = ELOOP;
            return -1;
        }
        return fd;
    }
    errno = EAGAIN;
    return -1;
}

} // namespace

RoomLock::RoomLock(const QString &room, Use use) : m_room(room), m_use(use) {}

RoomLock::~RoomLock()
{
    if (m_fd >= 0)
        close(m_fd); // gives the lock up
}

RoomLock::RoomLock(RoomLock &&other) noexcept
    : m_room(std::move(other.m_room))
    , m_use(other.m_use)
    , m_fd(std::exchange(other.m_fd, -1))
    , m_failure(std::move(other.m_failure))
{
}

RoomLock::Attempt RoomLock::tryTake()
{
    if (m_fd >= 0)
        return Attempt::Taken;
    struct stat room {};
    if (stat(toNativeName(m_room).constData(), &room) != 0) {
        m_failure = {FailedStep::Open, m_room, errno};
        return Attempt::Failed;
    }
    const QByteArray path = lockFolder() + "/trelvix-room-" + QByteArray::number(quint64(room.st_dev), 16) + '-'
                            + QByteArray::number(quint64(room.st_ino), 16) + ".lock";
    const int fd = openLockFile(path);
    if (fd < 0) {
        m_failure = {FailedStep::Lock, fromNativeName(path), errno};
        return Attempt::Failed;
    }
    const Attempt attempt = lockWithoutWaiting(fd, m_use == Use::Collecting ? LOCK_SH : LOCK_EX);
    if (attempt == Attempt::Failed)
        m_failure = {FailedStep::Lock, fromNativeName(path), errno};
    if (attempt == Attempt::Taken)
        m_fd = fd;
    return attempt;
}

} // namespace platform
