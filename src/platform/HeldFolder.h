// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A folder held open, and what lies below it reached without ever following a link: a
// name that is swapped for a link, a pipe or another file between looking and reading is
// found out, never read through. Each folder or file is opened relative to a held folder
// in one step that refuses every link on the way and never leaves that folder, and is
// then checked to be the very entry that was listed (the same device and inode).

#include "platform/EntryStatus.h"
#include "platform/Failure.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace platform {

struct ListedEntry {
    QString name;
    EntryStatus status; // of the entry itself: a link is a link
    qint64 size;        // in bytes
    qint64 modified;    // seconds since 1970
};

// A plain file opened for reading. Owns its descriptor.
class ReadableFile {
public:
    explicit ReadableFile(int fd);
    ~ReadableFile();
    ReadableFile(const ReadableFile &) = delete;
    ReadableFile &operator=(const ReadableFile &) = delete;
    ReadableFile(ReadableFile &&other) noexcept;
    ReadableFile &operator=(ReadableFile &&other) noexcept;

    // Reads up to `size` bytes; 0 at the end.
    Outcome<qint64> read(char *buffer, qint64 size);

private:
    int m_fd;
};

// Owns its descriptor; moving hands it over.
class HeldFolder {
public:
    // The folder at `path`, the links on the way to it followed as the way to a student
    // folder allows: only those owned by root or by the account that runs the program.
    // Nothing when it cannot be opened and read, or only through someone else's link.
    static std::optional<HeldFolder> open(const QString &path);

    ~HeldFolder();
    HeldFolder(const HeldFolder &) = delete;
    HeldFolder &operator=(const HeldFolder &) = delete;
    HeldFolder(HeldFolder &&other) noexcept;

    // The folder whose name `link` in this folder is a link to, that link and every link
    // it leads through followed by the same rule as open(). Nothing when it is no folder,
    // cannot be opened and read, or is reached only through someone else's link.
    Outcome<HeldFolder> linkedFolder(const QString &link) const;

    // The folder `below` ("a/b") below this one, provided it is still the folder `seen`.
    std::optional<HeldFolder> folder(const QString &below, const EntryStatus &seen) const;

    // The plain file `below` below this one opened for reading, provided it is still the
    // file `seen`. Opening never waits.
    Outcome<ReadableFile> file(const QString &below, const EntryStatus &seen) const;
    // The plain file `below` below this one opened for reading, whichever file it is now
    // (one saved again in its place is taken as it stands); nothing when it is no plain
    // file. Opening never waits.
    Outcome<ReadableFile> file(const QString &below) const;

    // Calls `visit` for each entry ("." and ".." left out), and `unreadable` for each entry
    // whose status cannot be read (step Status, the entry's name as the path); an entry gone
    // since the folder was listed is left out. A failure (step List, no path) when the folder
    // cannot be listed or its listing broke off; the entries before the break have been
    // visited.
    MaybeFailure list(const std::function<void(const ListedEntry &)> &visit,
                      const std::function<void(const Failure &)> &unreadable) const;

    EntryStatus status() const;

    // A path that names this very folder for as long as it is held, wherever it lies.
    QString location() const;

private:
    explicit HeldFolder(int fd);
    static ReadableFile readable(int fd); // a plain file opened without waiting, read with waiting
    int m_fd;
};

} // namespace platform
