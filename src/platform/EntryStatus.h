// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a name in a folder is, looked at without following a link: the archiver takes
// plain files and walks folders, and passes over links and everything else.

#include <QString>

#include <optional>

namespace platform {

enum class EntryKind {
    PlainFile,
    Folder,
    Link,
    Other // a device, a pipe, a socket
};

struct EntryStatus {
    EntryKind kind;
    // Together they name the file itself, whatever path led to it.
    quint64 device;
    quint64 inode;
};

// The status of `path` itself (a link is a link); nothing when it does not exist.
std::optional<EntryStatus> entryStatus(const QString &path);

} // namespace platform
