// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FileCopy.h"

#include "platform/FaultInjection.h"
#include "platform/FolderSearch.h"
#include "platform/NativeName.h"
#include "platform/posix/Descriptor.h"
#include "platform/posix/TrustedWay.h"

#include <QByteArray>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <linux/limits.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace platform {

namespace {

// Larger pieces give the kernel more to share or copy at once; the piece only bounds how
// long one call runs.
constexpr size_t kCopyPiece = size_t(16) << 20;
constexpr size_t kBufferSize = size_t(1) << 20;

bool hasNoWriteBit(const struct stat &status) { return (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0; }

// What stands under the target's name.
struct Target {
    bool mayReplace = false; // nothing there yet, or anything but a folder or a read-only file
    std::optional<struct stat> file; // an ordinary file, whose owner, group and mode the copy takes over
};

// A link is judged as itself, never by what it points to, since the rename replaces the
// link and leaves its target alone; its place is taken as that of a new file.
Target inspectTarget(int folder, const QByteArray &name)
{
    struct stat status {};
    if (fstatat(folder, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return {errno == ENOENT, std::nullopt};
    if (S_ISLNK(status.st_mode))
        return {true, std::nullopt};
    if (S_ISDIR(status.st_mode) || hasNoWriteBit(status)) {
        errno = S_ISDIR(status.st_mode) ? EISDIR : EACCES;
        return {false, std::nullopt};
    }
    return {true, S_ISREG(status.st_mode) ? std::optional<struct stat>(status) : std::nullopt};
}

struct TemporaryFile {
    int file; // open for writing; the caller closes it
    QByteArray name;
};

// A new hidden file in `folder`; O_EXCL makes sure nothing already there (a link a
// student planted under a guessed name) is opened instead. It is made as `cp` makes a
// new file: `mode` less the umask, or the folder's default ACL where it has one, and the
// folder's group where the folder is set-group-ID.
std::optional<TemporaryFile> createTemporary(int folder, mode_t mode)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray name = ".trelvix-" + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
        const int fd = openat(folder, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0)
            return TemporaryFile{fd, std::move(name)};
        if (errno != EEXIST)
            return std::nullopt;
    }
    return std::nullopt;
}

// Asks the fault injector once, after the first part of the data has been written.
class FirstPartCheck {
public:
    explicit FirstPartCheck(const QString &target) : m_target(target) {}
    bool mayGoOn()
    {
        if (m_asked)
            return true;
        m_asked = true;
        const int fault = injectedFault(FileStep::CopyData, m_target);
        if (fault != 0)
            errno = fault;
        return fault == 0;
    }

private:
    const QString &m_target;
    bool m_asked = false;
};

bool kernelCannotCopy(int error)
{
    return error == EXDEV || error == ENOSYS || error == EINVAL || error == EOPNOTSUPP;
}

bool writeAllAt(int to, const char *data, size_t size, off_t at)
{
    while (size > 0) {
        const ssize_t written = pwrite(to, data, size, at);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= size_t(written);
        at += written;
    }
    return true;
}

enum class RangeCopy { Failed, Done, SourceEnded };

// Copies the bytes [at, end) of `from` to the same place in `to`. copy_file_range lets
// the file system share the data or copy them in the kernel. Where it cannot (files on
// two file systems, a file system without it) or copies nothing at all (pseudo-files),
// the plain way takes over from where it stopped.
RangeCopy copyRange(int from, int to, off_t &at, off_t end, FirstPartCheck &check)
{
    bool inKernel = true;
    QByteArray buffer;
    while (at < end) {
        const size_t wanted = size_t(end - at);
        if (inKernel) {
            off_t in = at;
            off_t out = at;
            const ssize_t copied = copy_file_range(from, &in, to, &out, std::min(wanted, kCopyPiece), 0);
            if (copied > 0) {
                at += copied;
                if (!check.mayGoOn())
                    return RangeCopy::Failed;
                continue;
            }
            if (copied < 0 && errno == EINTR)
                continue;
            if (copied < 0 && !kernelCannotCopy(errno))
                return RangeCopy::Failed;
            inKernel = false;
            buffer.resize(kBufferSize);
        }
        const ssize_t got = pread(from, buffer.data(), std::min(wanted, kBufferSize), at);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return RangeCopy::Failed;
        if (got == 0)
            return RangeCopy::SourceEnded;
        if (!writeAllAt(to, buffer.constData(), size_t(got), at))
            return RangeCopy::Failed;
        at += got;
        if (!check.mayGoOn())
            return RangeCopy::Failed;
    }
    return RangeCopy::Done;
}

// A stretch of data between holes, [begin, end).
struct Stretch {
    off_t begin;
    off_t end;
};

// The next stretch of data of `file` at or after `at`, up to `size`; nothing when only a
// hole follows. A file system that cannot tell holes gives all the rest as data.
std::optional<Stretch> nextData(int file, off_t at, off_t size)
{
    const off_t begin = lseek(file, at, SEEK_DATA);
    if (begin < 0)
        return errno == ENXIO ? std::nullopt : std::optional(Stretch{at, size});
    if (begin >= size)
        return std::nullopt;
    const off_t end = lseek(file, begin, SEEK_HOLE);
    return Stretch{begin, end < 0 ? size : std::min(end, size)};
}

// Copies the data of `from`, which held `size` bytes when it was opened, as `cp
// --sparse=auto` does: only the stretches that hold data are copied, and the holes
// between them stay holes in the copy, so that a disk image of a few kilobytes of data
// in gigabytes of holes costs a few kilobytes in every student folder. What lies beyond
// `size` (a file that grew, a pseudo-file that reports no size) is copied as well.
bool copyData(int from, int to, off_t size, FirstPartCheck &check)
{
    off_t at = 0;
    while (const std::optional<Stretch> data = nextData(from, at, size)) {
        at = data->begin;
        const RangeCopy copied = copyRange(from, to, at, data->end, check);
        if (copied == RangeCopy::Failed)
            return false;
        if (copied == RangeCopy::SourceEnded)
            return ftruncate(to, at) == 0; // the file shrank while it was copied
        if (at >= size)
            break;
    }
    // A hole at the end is made by the length alone. Only then: a share that cannot set a
    // file's length (an SMB client fails every ftruncate) still takes a file without one.
    if (at < size && ftruncate(to, size) != 0)
        return false;
    at = size;
    return copyRange(from, to, at, std::numeric_limits<off_t>::max(), check) != RangeCopy::Failed;
}

constexpr char kAccessAcl[] = "system.posix_acl_access";

// The owner and group of `target`, as far as the program may give them.
void takeOverOwner(int file, const struct stat &target)
{
    if (fchown(file, target.st_uid, target.st_gid) != 0 && fchown(file, uid_t(-1), target.st_gid) != 0) {
        // Only root may give a file away, and only a member of a group may give it that
        // group: without either the copy keeps the owner and group it was made with.
    }
}

// The access ACL of the entry `name` in `folder`, or none when it has none: the folder's
// default ACL may have given the copy one. The entry is reached through the open folder
// (its name below /proc), so that it is the one that was checked, and the ACL is read
// from the entry itself, never through a link. Where the file system knows no ACLs, or
// the program may not set them, the copy keeps what it was made with.
void takeOverAcl(int file, int folder, const QByteArray &name)
{
    const QByteArray entry = "/proc/self/fd/" + QByteArray::number(folder) + '/' + name;
    QByteArray acl(XATTR_SIZE_MAX, Qt::Uninitialized);
    const ssize_t size = lgetxattr(entry.constData(), kAccessAcl, acl.data(), size_t(acl.size()));
    if (size >= 0)
        fsetxattr(file, kAccessAcl, acl.constData(), size_t(size), 0);
    else if (errno == ENODATA)
        fremovexattr(file, kAccessAcl);
}

// A replaced file stays the student's: the copy takes over the target's owner, group and
// ACL where it may, and its mode (set last, since a change of owner clears the
// set-user-ID and set-group-ID bits, and the mode and the ACL's mask are one).
bool takeOverTarget(int file, int folder, const QByteArray &name, const struct stat &target)
{
    takeOverOwner(file, target);
    takeOverAcl(file, folder, name);
    return fchmod(file, target.st_mode & 07777) == 0;
}

bool keepSourceTime(int file, const struct stat &source)
{
    const timespec times[2] = {source.st_atim, source.st_mtim};
    return futimens(file, times) == 0;
}

// Removes a hidden file that is not to be put in place; the errno of the failure that
// led here is kept for the caller.
void removeTemporary(int folder, const QByteArray &temporaryName)
{
    const int failure = errno;
    unlinkat(folder, temporaryName.constData(), 0);
    errno = failure;
}

// The target's folder, for naming entries in it, reached on the way the links to a
// student folder allow: O_PATH asks nothing of the file system beyond finding the folder
// (on a share, opening and closing it would each be a round trip), and a link put in the
// folder's place later cannot redirect what follows.
Descriptor openFolder(const QByteArray &folder)
{
    return Descriptor(openFolderOnTrustedWay(AT_FDCWD, folder, O_PATH | O_CLOEXEC));
}

// The target's folder, unless it is spared.
Descriptor openUnsparedFolder(const QByteArray &folder, const SparedFolders &spared)
{
    Descriptor opened = openFolder(folder);
    if (opened.isOpen() && spared.sparesStudentFolder(QStringLiteral("/proc/self/fd/%1").arg(opened.get()))) {
        errno = EACCES;
        return Descriptor(-1);
    }
    return opened;
}

} // namespace

std::optional<PreparedCopy> prepareCopy(const QString &source, const QString &target, const SparedFolders &spared)
{
    // O_NONBLOCK: a pipe put where the source was must not hold the copy run up.
    const Descriptor from(open(toNativeName(source).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat sourceStatus {};
    if (!from.isOpen() || fstat(from.get(), &sourceStatus) != 0)
        return std::nullopt;
    if (!S_ISREG(sourceStatus.st_mode)) {
        errno = EINVAL;
        return std::nullopt;
    }

    const SplitPattern parts = splitPattern(target);
    PreparedCopy prepared{target, toNativeName(parts.folder), toNativeName(parts.wildcard), QByteArray()};
    if (prepared.name.isEmpty()) {
        errno = EISDIR;
        return std::nullopt;
    }
    const Descriptor folder = openUnsparedFolder(prepared.folder, spared);
    if (!folder.isOpen())
        return std::nullopt;
    const Target existing = inspectTarget(folder.get(), prepared.name);
    if (!existing.mayReplace)
        return std::nullopt;

    std::optional<TemporaryFile> temporary = createTemporary(folder.get(), sourceStatus.st_mode & 0777);
    if (!temporary)
        return std::nullopt;
    prepared.temporaryName = std::move(temporary->name);
    FirstPartCheck check(target);
    const int copy = temporary->file;
    const bool done = copyData(from.get(), copy, sourceStatus.st_size, check)
                      && (!existing.file || takeOverTarget(copy, folder.get(), prepared.name, *existing.file))
                      && keepSourceTime(copy, sourceStatus);
    // Closed here, not when the copy is committed: a prepared copy holds no descriptor,
    // and a file system that reports write errors only on close reports them now.
    const bool closed = close(copy) == 0;
    if (!done || !closed) {
        removeTemporary(folder.get(), prepared.temporaryName);
        return std::nullopt;
    }
    return prepared;
}

bool commitCopy(const PreparedCopy &copy)
{
    const Descriptor folder = openFolder(copy.folder);
    if (!folder.isOpen())
        return false;
    if (const int fault = injectedFault(FileStep::ReplaceTarget, copy.target)) {
        errno = fault;
    } else if (renameat(folder.get(), copy.temporaryName.constData(), folder.get(), copy.name.constData()) == 0) {
        return true;
    }
    removeTemporary(folder.get(), copy.temporaryName);
    return false;
}

void discardCopy(const PreparedCopy &copy)
{
    const Descriptor folder = openFolder(copy.folder);
    if (folder.isOpen())
        removeTemporary(folder.get(), copy.temporaryName);
}

bool copyFileReplacing(const QString &source, const QString &target, const SparedFolders &spared)
{
    const std::optional<PreparedCopy> prepared = prepareCopy(source, target, spared);
    return prepared && commitCopy(*prepared);
}

} // namespace platform
