// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FileCopy.h"

#include "platform/FaultInjection.h"
#include "platform/FolderSearch.h"
#include "platform/NativeName.h"
#include "platform/posix/CopyPieces.h"
#include "platform/posix/Descriptor.h"
#include "platform/posix/HiddenCopies.h"
#include "platform/posix/SystemFailure.h"
#include "platform/posix/TrustedWay.h"

#include <QByteArray>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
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

// Larger pieces give the kernel more to share or copy at once; the piece bounds how long
// one call runs, and so how long a copy that is to stop takes to notice it.
constexpr size_t kCopyPiece = size_t(4) << 20;
constexpr size_t kBufferSize = size_t(1) << 20;

bool hasNoWriteBit(const struct stat &status) { return (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0; }

TargetMark markOf(const struct stat &status)
{
    return {true,
            std::uint64_t(status.st_dev),
            std::uint64_t(status.st_ino),
            std::uint32_t(status.st_mode),
            std::uint32_t(status.st_uid),
            std::uint32_t(status.st_gid),
            std::int64_t(status.st_ctim.tv_sec),
            std::int64_t(status.st_ctim.tv_nsec)};
}

// What stands under the target's name.
struct Target {
    bool mayReplace = false; // nothing there yet, or anything but a folder or a read-only file
    std::optional<struct stat> file; // an ordinary file, whose owner, group and mode the copy takes over
    TargetMark mark;
};

// A link is judged as itself, never by what it points to, since the rename replaces the
// link and leaves its target alone; its place is taken as that of a new file.
Target inspectTarget(int folder, const QByteArray &name)
{
    struct stat status {};
    if (fstatat(folder, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return {errno == ENOENT, std::nullopt, {}};
    if (S_ISLNK(status.st_mode))
        return {true, std::nullopt, markOf(status)};
    if (S_ISDIR(status.st_mode) || hasNoWriteBit(status)) {
        errno = S_ISDIR(status.st_mode) ? EISDIR : EACCES;
        return {false, std::nullopt, markOf(status)};
    }
    return {true, S_ISREG(status.st_mode) ? std::optional<struct stat>(status) : std::nullopt, markOf(status)};
}

// What stands under the target's name now; nothing when the look fails.
std::optional<TargetMark> markNow(int folder, const QByteArray &name)
{
    struct stat status {};
    if (fstatat(folder, name.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0)
        return markOf(status);
    return errno == ENOENT ? std::optional(TargetMark()) : std::nullopt;
}

bool noUnnamedFiles(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }

// The permission bits a copy may carry: never the set-user-ID, set-group-ID or sticky
// bit, whether they come from the source or from the file it replaces, as `cp` copies
// without --preserve. A student's empty file of mode 6777 replaced by the teacher's
// program would else run as the teacher for the whole class.
constexpr mode_t kPermissionBits = 0777;
} // namespace

// A new file in `folder` for the copy: unnamed where the file system offers it, else a
// hidden file under a new name (O_EXCL makes sure nothing already there, a link a student
// planted under a guessed name, is opened instead). It is made as `cp` makes a new file:
// `mode` less the umask, or the folder's default ACL where it has one, and the folder's
// group where the folder is set-group-ID. The name is empty for an unnamed file.
std::optional<TemporaryFile> createTemporary(int folder, const QByteArray &folderPath, const QString &target,
                                             mode_t mode)
{
    int unnamed = -1;
    if (const int fault = injectedFault(FileStep::MakeUnnamedFile, target))
        errno = fault;
    else
        unnamed = openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (unnamed >= 0)
        return TemporaryFile{unnamed, QByteArray()};
    if (!noUnnamedFiles(errno))
        return std::nullopt;
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray name = newHiddenName();
        CopyRecord::addHidden(folderPath, name);
        const int fd = openat(folder, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0)
            return TemporaryFile{fd, std::move(name)};
        const int failure = errno;
        CopyRecord::dropHidden(folderPath, name);
        errno = failure;
        if (errno != EEXIST)
            return std::nullopt;
    }
    return std::nullopt;
}

namespace {

// Looked at after every piece of the data: whether the copy is to stop (ECANCELED), and
// whether the fault injector makes it fail (or makes the piece take its time).
class PieceCheck {
public:
    PieceCheck(const QString &target, const std::atomic_bool *stop, std::uint64_t generation)
        : m_target(target), m_stop(stop), m_generation(generation)
    {
    }
    bool stopped() const
    {
        if ((m_stop && m_stop->load()) || CopyRecord::generation() != m_generation) {
            errno = ECANCELED;
            return true;
        }
        return false;
    }
    bool mayGoOn()
    {
        if (stopped())
            return false;
        const int fault = injectedFault(FileStep::CopyData, m_target);
        if (fault != 0)
            errno = fault;
        return fault == 0 && !stopped();
    }

private:
    const QString &m_target;
    const std::atomic_bool *m_stop;
    const std::uint64_t m_generation;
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
RangeCopy copyRange(int from, int to, off_t &at, off_t end, PieceCheck &check)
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
bool copyData(int from, int to, off_t size, PieceCheck &check)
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
constexpr qsizetype kUsualAclSize = 4096;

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
    // Asked with room for a few hundred entries first: the kernel takes as much memory
    // as it is offered for every file, and most files have no ACL at all.
    QByteArray acl(kUsualAclSize, Qt::Uninitialized);
    ssize_t size = lgetxattr(entry.constData(), kAccessAcl, acl.data(), size_t(acl.size()));
    if (size < 0 && errno == ERANGE) {
        acl.resize(XATTR_SIZE_MAX);
        size = lgetxattr(entry.constData(), kAccessAcl, acl.data(), size_t(acl.size()));
    }
    if (size >= 0)
        fsetxattr(file, kAccessAcl, acl.constData(), size_t(size), 0);
    else if (errno == ENODATA)
        fremovexattr(file, kAccessAcl);
}

} // namespace

// A replaced file stays the student's: the copy takes over the target's owner, group and
// ACL where it may, and its permission bits (set last, since the mode and the ACL's mask
// are one).
bool takeOverTarget(int file, int folder, const QByteArray &name, const struct stat &target)
{
    takeOverOwner(file, target);
    takeOverAcl(file, folder, name);
    return fchmod(file, target.st_mode & kPermissionBits) == 0;
}

namespace {

bool keepSourceTime(int file, const struct stat &source)
{
    const timespec times[2] = {source.st_atim, source.st_mtim};
    return futimens(file, times) == 0;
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

// Gives the unnamed file `file` the name `name` in `folder`: straight from the descriptor
// where the program may, else through its name below /proc.
bool linkUnnamed(int file, int folder, const QByteArray &name)
{
    if (linkat(file, "", folder, name.constData(), AT_EMPTY_PATH) == 0)
        return true;
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(file);
    return linkat(AT_FDCWD, self.constData(), folder, name.constData(), AT_SYMLINK_FOLLOW) == 0;
}

namespace {

enum class Placing { Done, Failed, TargetChanged };

} // namespace

// The steps of a prepared copy, which see its insides.
struct PreparedCopySteps {
    static Outcome<PreparedCopy> prepare(const QString &source, const QString &target,
                                         const std::atomic_bool *stop, const SparedFolders &spared);
    static MaybeFailure commit(PreparedCopy copy, bool judgeAgain);
    static Placing putInPlace(PreparedCopy &copy, int folder, bool judgeAgain);
    static Placing linkInPlace(PreparedCopy &copy, int folder);
};

PreparedCopy::~PreparedCopy() { release(); }

PreparedCopy::PreparedCopy(PreparedCopy &&other) noexcept
    : m_source(std::move(other.m_source))
    , m_target(std::move(other.m_target))
    , m_folder(std::move(other.m_folder))
    , m_name(std::move(other.m_name))
    , m_temporaryName(std::exchange(other.m_temporaryName, QByteArray()))
    , m_file(std::exchange(other.m_file, -1))
    , m_folderFd(std::exchange(other.m_folderFd, -1))
    , m_seen(other.m_seen)
    , m_generation(other.m_generation)
{
}

PreparedCopy &PreparedCopy::operator=(PreparedCopy &&other) noexcept
{
    if (this != &other) {
        release();
        m_source = std::move(other.m_source);
        m_target = std::move(other.m_target);
        m_folder = std::move(other.m_folder);
        m_name = std::move(other.m_name);
        m_temporaryName = std::exchange(other.m_temporaryName, QByteArray());
        m_file = std::exchange(other.m_file, -1);
        m_folderFd = std::exchange(other.m_folderFd, -1);
        m_seen = other.m_seen;
        m_generation = other.m_generation;
    }
    return *this;
}

// Drops the copy: an unnamed one goes with its descriptor, a hidden file is removed. The
// errno of the failure that led here is kept for the caller.
void PreparedCopy::release()
{
    const int failure = errno;
    if (m_file >= 0)
        close(std::exchange(m_file, -1));
    if (!m_temporaryName.isEmpty())
        removeHidden(m_folderFd, m_folder, std::exchange(m_temporaryName, QByteArray()));
    if (m_folderFd >= 0)
        close(std::exchange(m_folderFd, -1));
    errno = failure;
}

Outcome<PreparedCopy> PreparedCopySteps::prepare(const QString &source, const QString &target,
                                                 const std::atomic_bool *stop, const SparedFolders &spared)
{
    // The source is reached as a student folder is: a link a student made, on the way or
    // in the file's place, leads nowhere (the teacher's own links lead where they lead).
    // O_NONBLOCK: a pipe put where the source was must not hold the copy run up.
    const Descriptor from(openOnTrustedWay(AT_FDCWD, toNativeName(source), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat sourceStatus {};
    if (!from.isOpen())
        return systemFailure(FailedStep::Open, source);
    if (fstat(from.get(), &sourceStatus) != 0)
        return systemFailure(FailedStep::Status, source);
    if (!S_ISREG(sourceStatus.st_mode))
        return Failure{FailedStep::Open, source, EINVAL};

    const SplitPattern parts = splitPattern(target);
    PreparedCopy prepared;
    prepared.m_source = source;
    prepared.m_target = target;
    prepared.m_folder = toNativeName(parts.folder);
    prepared.m_name = toNativeName(parts.wildcard);
    prepared.m_generation = CopyRecord::generation();
    if (prepared.m_name.isEmpty())
        return Failure{FailedStep::Open, target, EISDIR};
    prepared.m_folderFd = openUnsparedFolder(prepared.m_folder, spared).take();
    const int folder = prepared.m_folderFd;
    if (folder < 0)
        return systemFailure(FailedStep::Open, parts.folder);
    removeLeftoversOnce(folder, prepared.m_folder);
    const Target existing = inspectTarget(folder, prepared.m_name);
    if (!existing.mayReplace)
        return systemFailure(FailedStep::Open, target);
    prepared.m_seen = existing.mark;

    PieceCheck check(target, stop, prepared.m_generation);
    if (check.stopped())
        return systemFailure(FailedStep::Write, target);
    std::optional<TemporaryFile> temporary =
        createTemporary(folder, prepared.m_folder, target, sourceStatus.st_mode & kPermissionBits);
    if (!temporary)
        return systemFailure(FailedStep::Write, target);
    const int copy = temporary->file;
    if (temporary->name.isEmpty())
        prepared.m_file = copy;
    prepared.m_temporaryName = std::move(temporary->name);
    const bool done = !check.stopped() && copyData(from.get(), copy, sourceStatus.st_size, check)
                      && (!existing.file || takeOverTarget(copy, folder, prepared.m_name, *existing.file))
                      && keepSourceTime(copy, sourceStatus);
    if (!done)
        return systemFailure(FailedStep::Write, target);
    if (prepared.m_file >= 0)
        return prepared;
    // A hidden file is closed here, not when the copy is committed: it holds no descriptor
    // of its own while it waits, and a file system that reports write errors only on close
    // reports them now.
    if (close(copy) != 0)
        return systemFailure(FailedStep::Write, target);
    return prepared;
}

// An unnamed copy is linked straight under the target's name where there was none (a
// name that appeared meanwhile makes the link fail, and the target is judged again), and
// else under a hidden name that is then renamed over the target, so that the target is
// replaced in one step.
Placing PreparedCopySteps::linkInPlace(PreparedCopy &copy, int folder)
{
    if (!copy.m_seen.present) {
        if (linkUnnamed(copy.m_file, folder, copy.m_name))
            return Placing::Done;
        return errno == EEXIST ? Placing::TargetChanged : Placing::Failed;
    }
    const QByteArray hidden = newHiddenName();
    CopyRecord::addHidden(copy.m_folder, hidden);
    if (!linkUnnamed(copy.m_file, folder, hidden)) {
        const int failure = errno;
        CopyRecord::dropHidden(copy.m_folder, hidden);
        errno = failure;
        return Placing::Failed;
    }
    if (renameat(folder, hidden.constData(), folder, copy.m_name.constData()) == 0) {
        CopyRecord::dropHidden(copy.m_folder, hidden);
        return Placing::Done;
    }
    removeHidden(folder, copy.m_folder, hidden);
    return Placing::Failed;
}

// A hidden file is renamed over the target. With `judgeAgain`, where the prepare found no
// target, the rename is one that fails when a name appeared meanwhile (one request where
// a look and a rename would be two); a file system that cannot do that gets the look.
Placing PreparedCopySteps::putInPlace(PreparedCopy &copy, int folder, bool judgeAgain)
{
    if (judgeAgain && copy.m_seen.present) {
        const std::optional<TargetMark> now = markNow(folder, copy.m_name);
        if (!now)
            return Placing::Failed;
        if (*now != copy.m_seen)
            return Placing::TargetChanged;
    }
    if (copy.m_temporaryName.isEmpty())
        return linkInPlace(copy, folder);
    const char *from = copy.m_temporaryName.constData();
    const char *to = copy.m_name.constData();
    int renamed = -1;
    if (judgeAgain && !copy.m_seen.present) {
        renamed = renameat2(folder, from, folder, to, RENAME_NOREPLACE);
        if (renamed != 0 && errno == EEXIST)
            return Placing::TargetChanged;
        if (renamed != 0 && (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) {
            const std::optional<TargetMark> now = markNow(folder, copy.m_name);
            if (!now)
                return Placing::Failed;
            if (now->present)
                return Placing::TargetChanged;
            renamed = renameat(folder, from, folder, to);
        }
    } else {
        renamed = renameat(folder, from, folder, to);
    }
    if (renamed != 0)
        return Placing::Failed;
    CopyRecord::dropHidden(copy.m_folder, std::exchange(copy.m_temporaryName, QByteArray()));
    return Placing::Done;
}

// Puts `copy` in place, unless discardPreparedCopies dropped it. With `judgeAgain`, a
// target that is no longer what the prepare saw gets the copy made anew.
MaybeFailure PreparedCopySteps::commit(PreparedCopy copy, bool judgeAgain)
{
    Placing placing = Placing::Failed;
    {
        const auto held = CopyRecord::holdForCommit();
        if (CopyRecord::generation() != copy.m_generation)
            return Failure{FailedStep::Place, copy.m_target, ECANCELED};
        if (const int fault = injectedFault(FileStep::ReplaceTarget, copy.m_target))
            return Failure{FailedStep::Place, copy.m_target, fault};
        placing = putInPlace(copy, copy.m_folderFd, judgeAgain);
        if (placing == Placing::Failed)
            return systemFailure(FailedStep::Place, copy.m_target);
    }
    if (placing == Placing::Done)
        return std::nullopt;
    const QString source = copy.m_source;
    const QString target = copy.m_target;
    copy.release();
    // The folder was judged at the prepare: it is not spared.
    Outcome<PreparedCopy> again = prepare(source, target, nullptr, SparedFolders());
    if (!again)
        return again.failure();
    return commit(std::move(again).value(), false);
}

Outcome<PreparedCopy> prepareCopy(const QString &source, const QString &target, const std::atomic_bool *stop,
                                  const SparedFolders &spared)
{
    return PreparedCopySteps::prepare(source, target, stop, spared);
}

MaybeFailure commitCopy(PreparedCopy &&copy) { return PreparedCopySteps::commit(std::move(copy), true); }

MaybeFailure copyFileReplacing(const QString &source, const QString &target, const SparedFolders &spared)
{
    Outcome<PreparedCopy> prepared = PreparedCopySteps::prepare(source, target, nullptr, spared);
    if (!prepared)
        return prepared.failure();
    return PreparedCopySteps::commit(std::move(prepared).value(), false);
}

} // namespace platform
