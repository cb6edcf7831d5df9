// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/WholeFile.h"

#include "platform/NativeName.h"
#include "platform/posix/Descriptor.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// A glance at a file's first lines needs no more than this, mostly.
constexpr qsizetype kFirstPiece = 4096;

// Why an opened entry is not read, or 0 when it is an ordinary file.
int refusalOf(const struct stat &status)
{
    if (S_ISDIR(status.st_mode))
        return EISDIR;
    return S_ISREG(status.st_mode) ? 0 : EINVAL;
}

} // namespace

bool isReadableTextFile(const QString &path)
{
    struct stat status {};
    // stat follows links, so a link counts as what it points to.
    return stat(toNativeName(path).constData(), &status) == 0 && refusalOf(status) == 0
           && status.st_size <= kReadLimit;
}

FileBytes readFileStart(const QString &path, const std::function<bool(QByteArrayView readSoFar)> &enough)
{
    // O_NONBLOCK: opening a pipe waits for a writer otherwise. O_NOCTTY: a terminal put
    // in the file's place never becomes the program's own.
    const Descriptor file(open(toNativeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!file.isOpen())
        return {errno, {}, false};
    struct stat status {};
    if (fstat(file.get(), &status) != 0)
        return {errno, {}, false};
    if (const int refusal = refusalOf(status))
        return {refusal, {}, false};
    if (!enough && status.st_size > kReadLimit)
        return {EFBIG, {}, false};

    // Read until the end rather than trusting the size: a file may grow while it is read.
    // One byte past the limit tells a file at the limit from one above it.
    const qsizetype wanted = enough ? kFirstPiece : qsizetype(status.st_size) + 1;
    qsizetype piece = std::clamp(wanted, kFirstPiece, qsizetype(kReadLimit) + 1);
    QByteArray bytes;
    for (;;) {
        const qsizetype before = bytes.size();
        bytes.resize(std::min(before + piece, qsizetype(kReadLimit) + 1));
        const ssize_t got = read(file.get(), bytes.data() + before, size_t(bytes.size() - before));
        const int readError = errno;
        bytes.resize(before + std::max<ssize_t>(got, 0));
        if (got < 0 && readError == EINTR)
            continue;
        if (got < 0)
            return {0, std::move(bytes), true};
        if (bytes.size() > kReadLimit)
            return {EFBIG, {}, false};
        if (got == 0 || (enough && enough(bytes)))
            return {0, std::move(bytes), false};
        // Growing pieces keep the calls of `enough` few, however far the reading goes.
        piece *= 2;
    }
}

std::optional<QByteArray> readWholeFile(const QString &path)
{
    FileBytes file = readFileStart(path, {});
    if (file.error != 0 || file.cutShort)
        return std::nullopt;
    return std::move(file.bytes);
}

} // namespace platform
