// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/posix/TrustedWay.h"

#include "platform/posix/Descriptor.h"

#include <QList>

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <linux/limits.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// As many links as the kernel follows on one path before it gives up.
constexpr int kMostLinksFollowed = 40;

bool mayFollow(const struct stat &link) { return link.st_uid == 0 || link.st_uid == geteuid(); }

// The names of `path` still to be walked, the next one at the back.
void pushNames(QList<QByteArray> &toWalk, const QByteArray &path)
{
    const QList<QByteArray> names = path.split('/');
    for (auto name = names.crbegin(); name != names.crend(); ++name) {
        if (!name->isEmpty() && *name != ".")
            toWalk.append(*name);
    }
}

Descriptor openRoot() { return Descriptor(open("/", O_PATH | O_DIRECTORY | O_CLOEXEC)); }

// What a link says, read from the link that was opened and judged.
bool readLink(int link, qint64 size, QByteArray &target)
{
    target.resize(size > 0 && size < PATH_MAX ? size + 1 : PATH_MAX);
    const ssize_t got = readlinkat(link, "", target.data(), size_t(target.size()));
    if (got < 0 || got >= target.size()) {
        if (got >= 0)
            errno = ENAMETOOLONG;
        return false;
    }
    target.truncate(got);
    return true;
}

} // namespace

// Walks `path` from `at` one name at a time. At its end stands a folder, opened by
// `flags` (with O_DIRECTORY, only a folder may stand there), or another entry that is no
// link, opened by `flags` from the folder that holds it without following anything.
int openOnTrustedWay(int at, const QByteArray &path, int flags)
{
    if (path.isEmpty()) {
        errno = ENOENT;
        return -1;
    }
    flags &= ~O_NOFOLLOW;
    Descriptor folder = path.startsWith('/') ? openRoot() : Descriptor(openat(at, ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    QList<QByteArray> toWalk;
    pushNames(toWalk, path);
    int linksFollowed = 0;
    while (folder.isOpen() && !toWalk.isEmpty()) {
        const QByteArray name = toWalk.takeLast();
        // ".." is never a link: it leads to the folder above the one reached, as the
        // kernel takes it.
        Descriptor next(openat(folder.get(), name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        struct stat status {};
        if (!next.isOpen() || fstat(next.get(), &status) != 0)
            return -1;
        if (S_ISDIR(status.st_mode)) {
            folder = std::move(next);
            continue;
        }
        if (!S_ISLNK(status.st_mode)) {
            if (!toWalk.isEmpty() || (flags & O_DIRECTORY)) {
                errno = ENOTDIR;
                return -1;
            }
            // Opened anew by its name without following it: should a link have taken
            // its place meanwhile, the open fails.
            return openat(folder.get(), name.constData(), flags | O_NOFOLLOW);
        }
        if (!mayFollow(status)) {
            errno = ELOOP; // a link that is not followed, as O_NOFOLLOW tells it
            return -1;
        }
        if (++linksFollowed > kMostLinksFollowed) {
            errno = ELOOP;
            return -1;
        }
        QByteArray target;
        if (!readLink(next.get(), status.st_size, target))
            return -1;
        pushNames(toWalk, target);
        if (target.startsWith('/'))
            folder = openRoot();
    }
    if (!folder.isOpen())
        return -1;
    return openat(folder.get(), ".", flags);
}

int openFolderOnTrustedWay(int at, const QByteArray &path, int flags)
{
    return openOnTrustedWay(at, path, flags | O_DIRECTORY);
}

} // namespace platform
