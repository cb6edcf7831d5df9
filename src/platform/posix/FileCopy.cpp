#include "platform/FileCopy.h"

#include "platform/FaultInjection.h"
#include "platform/FolderSearch.h"
#include "platform/NativeName.h"

#include <QByteArray>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <utility>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Larger pieces give the kernel more to share or copy at once; the piece only bounds how
// long one call runs.
constexpr size_t kCopyPiece = size_t(16) << 20;
constexpr size_t kBufferSize = size_t(1) << 20;

class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    Descriptor(Descriptor &&other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}

    int get() const { return m_fd; }
    bool isOpen() const { return m_fd >= 0; }

private:
    int m_fd;
};

bool hasNoWriteBit(const struct stat &status) { return (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0; }

// A name that may be replaced: nothing there yet, or anything but a folder or a file
// without any write bit. A link is judged as itself, never by what it points to, since
// the rename replaces the link and leaves its target alone.
bool mayReplace(int folder, const QByteArray &name)
{
    struct stat status {};
    if (fstatat(folder, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    if (S_ISLNK(status.st_mode))
        return true;
    return !S_ISDIR(status.st_mode) && !hasNoWriteBit(status);
}

struct TemporaryFile {
    Descriptor file;
    QByteArray name;
};

// A new hidden file in `folder`; O_EXCL makes sure nothing already there (a link a
// student planted under a guessed name) is opened instead.
std::optional<TemporaryFile> createTemporary(int folder)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray name = ".trelvix-" + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
        const int fd = openat(folder, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0)
            return TemporaryFile{Descriptor(fd), std::move(name)};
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
        return injectedFault(FileStep::CopyData, m_target) == 0;
    }

private:
    const QString &m_target;
    bool m_asked = false;
};

bool writeAll(int to, const char *data, size_t size)
{
    while (size > 0) {
        const ssize_t written = write(to, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= size_t(written);
    }
    return true;
}

// The plain way, from where both files stand now to the end of the source.
bool readAndWrite(int from, int to, FirstPartCheck &check)
{
    QByteArray buffer(kBufferSize, Qt::Uninitialized);
    for (;;) {
        const ssize_t got = read(from, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return got == 0;
        if (!writeAll(to, buffer.constData(), size_t(got)) || !check.mayGoOn())
            return false;
    }
}

// copy_file_range lets the file system share the data or copy them in the kernel. Where
// it cannot (files on two file systems, a file system without it) or copies nothing at
// all (pseudo-files that report no size), the plain way takes over from where it stopped.
bool copyData(int from, int to, FirstPartCheck &check)
{
    bool copiedAny = false;
    for (;;) {
        const ssize_t copied = copy_file_range(from, nullptr, to, nullptr, kCopyPiece, 0);
        if (copied > 0) {
            copiedAny = true;
            if (!check.mayGoOn())
                return false;
            continue;
        }
        if (copied == 0 && copiedAny)
            return true;
        if (copied < 0 && errno == EINTR)
            continue;
        const bool kernelCannot = copied == 0 || errno == EXDEV || errno == ENOSYS || errno == EINVAL
                                  || errno == EOPNOTSUPP;
        return kernelCannot && readAndWrite(from, to, check);
    }
}

bool keepSourceModeAndTime(int file, const struct stat &source)
{
    const timespec times[2] = {source.st_atim, source.st_mtim};
    return fchmod(file, source.st_mode & 0777) == 0 && futimens(file, times) == 0;
}

bool replaceTarget(int folder, const QByteArray &temporaryName, const QByteArray &name, const QString &target)
{
    return injectedFault(FileStep::ReplaceTarget, target) == 0
           && renameat(folder, temporaryName.constData(), folder, name.constData()) == 0;
}

} // namespace

bool copyFileReplacing(const QString &source, const QString &target)
{
    // O_NONBLOCK: a pipe put where the source was must not hold the copy run up.
    const Descriptor from(open(toNativeName(source).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat sourceStatus {};
    if (!from.isOpen() || fstat(from.get(), &sourceStatus) != 0 || !S_ISREG(sourceStatus.st_mode))
        return false;

    const SplitPattern parts = splitPattern(target);
    const QByteArray name = toNativeName(parts.wildcard);
    const Descriptor folder(open(toNativeName(parts.folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (name.isEmpty() || !folder.isOpen() || !mayReplace(folder.get(), name))
        return false;

    std::optional<TemporaryFile> temporary = createTemporary(folder.get());
    if (!temporary)
        return false;
    FirstPartCheck check(target);
    const bool done = copyData(from.get(), temporary->file.get(), check)
                      && keepSourceModeAndTime(temporary->file.get(), sourceStatus)
                      && replaceTarget(folder.get(), temporary->name, name, target);
    if (!done)
        unlinkat(folder.get(), temporary->name.constData(), 0);
    return done;
}

} // namespace platform
