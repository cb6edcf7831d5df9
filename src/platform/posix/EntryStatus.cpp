// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/EntryStatus.h"

#include "platform/NativeName.h"
#include "platform/posix/StatStatus.h"

namespace platform {

// The device and inode numbers together identify the entry, so two hard links to one file give the
// same pair. Pipes, sockets and devices stay Other.
EntryStatus statusOf(const struct stat &status)
{
    EntryKind kind = EntryKind::Other;
    if (S_ISREG(status.st_mode))
        kind = EntryKind::PlainFile;
    else if (S_ISDIR(status.st_mode))
        kind = EntryKind::Folder;
    else if (S_ISLNK(status.st_mode))
        kind = EntryKind::Link;
    return EntryStatus{kind, quint64(status.st_dev), quint64(status.st_ino)};
}

std::optional<EntryStatus> entryStatus(const QString &path)
{
    struct stat status;
    // lstat looks at a link itself, so even a dangling one gives Link.
    if (lstat(toNativeName(path).constData(), &status) != 0)
        return std::nullopt;
    return statusOf(status);
}

} // namespace platform
