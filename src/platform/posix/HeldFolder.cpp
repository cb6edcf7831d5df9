// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/HeldFolder.h"

#include "platform/EntryNames.h"
#include "platform/NativeName.h"
#include "platform/posix/StatStatus.h"
#include "platform/posix/SystemFailure.h"
#include "platform/posix/TrustedWay.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

bool isSame(const struct stat &status, const EntryStatus &seen)
{
    const EntryStatus now = statusOf(status);
    return now.kind == seen.kind && now.device == seen.device && now.inode == seen.inode;
}

// Opens `below` relative to `folder`: no link is followed, not even in the last part,
// and no part may lead out of `folder`. Non-blocking, so that a pipe put in a file's
// place cannot stall the run.
int openBelow(int folder, const QString &below, int flags)
{
    open_how how{};
    how.flags = quint64(flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    int fd;
    do
        fd = int(syscall(SYS_openat2, folder, toNativeName(below).constData(), &how, sizeof how));
    while (fd < 0 && errno == EAGAIN); // the kernel asks for a retry when a rename raced the lookup
    return fd;
}

// Keeps `fd` when what it names is still `seen`; closes it otherwise.
int keepIfSame(int fd, const EntryStatus &seen)
{
    struct stat status {};
    if (fd >= 0 && (fstat(fd, &status) != 0 || !isSame(status, seen))) {
        close(fd);
        errno = ENOENT; // the entry listed is not there any more
        return -1;
    }
    return fd;
}

} // namespace

ReadableFile::ReadableFile(int fd) : m_fd(fd) {}

ReadableFile::~ReadableFile()
{
    if (m_fd >= 0)
        close(m_fd);
}

ReadableFile::ReadableFile(ReadableFile &&other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}

ReadableFile &ReadableFile::operator=(ReadableFile &&other) noexcept
{
    std::swap(m_fd, other.m_fd);
    return *this;
}

Outcome<qint64> ReadableFile::read(char *buffer, qint64 size)
{
    ssize_t got;
    do
        got = ::read(m_fd, buffer, size_t(size));
    while (got < 0 && errno == EINTR);
    if (got < 0)
        return systemFailure(FailedStep::Read, QString());
    return qint64(got);
}

std::optional<HeldFolder> HeldFolder::open(const QString &path)
{
    const int fd = openFolderOnTrustedWay(AT_FDCWD, toNativeName(path), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    return HeldFolder(fd);
}

HeldFolder::HeldFolder(int fd) : m_fd(fd) {}

HeldFolder::~HeldFolder()
{
    if (m_fd >= 0)
        close(m_fd);
}

HeldFolder::HeldFolder(HeldFolder &&other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}

Outcome<HeldFolder> HeldFolder::linkedFolder(const QString &link) const
{
    const int fd = openFolderOnTrustedWay(m_fd, toNativeName(link), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return systemFailure(FailedStep::Open, link);
    return HeldFolder(fd);
}

std::optional<HeldFolder> HeldFolder::folder(const QString &below, const EntryStatus &seen) const
{
    const int fd = keepIfSame(openBelow(m_fd, below, O_RDONLY | O_DIRECTORY), seen);
    if (fd < 0)
        return std::nullopt;
    return HeldFolder(fd);
}

Outcome<ReadableFile> HeldFolder::file(const QString &below, const EntryStatus &seen) const
{
    const int fd = keepIfSame(openBelow(m_fd, below, O_RDONLY), seen);
    if (fd < 0)
        return systemFailure(FailedStep::Open, below);
    return readable(fd);
}

Outcome<ReadableFile> HeldFolder::file(const QString &below) const
{
    const int fd = openBelow(m_fd, below, O_RDONLY);
    if (fd < 0)
        return systemFailure(FailedStep::Open, below);
    struct stat status {};
    const bool statusRead = fstat(fd, &status) == 0;
    if (!statusRead || !S_ISREG(status.st_mode)) {
        const Failure failure{FailedStep::Open, below, statusRead ? EINVAL : errno};
        close(fd);
        return failure;
    }
    return readable(fd);
}

ReadableFile HeldFolder::readable(int fd)
{
    // Reading a plain file never waits anyway; blocking reads keep the loop simple.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return ReadableFile(fd);
}

MaybeFailure HeldFolder::list(const std::function<void(const ListedEntry &)> &visit,
                              const std::function<void(const Failure &)> &unreadable) const
{
    // A description of its own, so that listing starts at the beginning.
    const int fd = openat(m_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return Failure{FailedStep::List, QString(), errno};
    DIR *folder = fdopendir(fd);
    if (!folder) {
        const int error = errno;
        close(fd);
        return Failure{FailedStep::List, QString(), error};
    }
    for (;;) {
        errno = 0;
        const dirent *entry = readdir(folder);
        if (!entry)
            break;
        const QByteArrayView name(entry->d_name);
        if (isDotEntry(entry->d_name))
            continue;
        struct stat status {};
        if (fstatat(fd, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT) // gone since the folder was listed
                unreadable(Failure{FailedStep::Status, fromNativeName(name), errno});
            continue;
        }
        visit(ListedEntry{fromNativeName(name), statusOf(status), qint64(status.st_size), qint64(status.st_mtime)});
    }
    // A listing that broke off (the share gone away) leaves the folder's other entries unseen.
    const int error = errno;
    closedir(folder);
    if (error != 0)
        return Failure{FailedStep::List, QString(), error};
    return std::nullopt;
}

EntryStatus HeldFolder::status() const
{
    struct stat status {};
    fstat(m_fd, &status);
    return statusOf(status);
}

QString HeldFolder::location() const { return QStringLiteral("/proc/self/fd/%1").arg(m_fd); }

} // namespace platform
