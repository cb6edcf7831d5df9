// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An archive read for handing work back: its entries, with their names as the archive
// declares them (UTF-8 where its flag says so or the name is UTF-8, else the old DOS code
// page, CP437), and what makes an entry one that is never written into the room.
//
// The archive's directory is read from the file a piece at a time and never held whole:
// however many entries it has, reading it takes the same few hundred kilobytes.

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace archiver {

// Why an entry is not written, before any of its data is read.
enum class EntryRefusal {
    None,
    Folder,    // a folder entry: folders are made for the files in them
    Outside,   // an absolute name, a ".." part, a backslash or a drive name
    Link,      // a symbolic link
    Encrypted,
    Bomb,      // inflates far beyond any archive of student work
};

struct HandBackEntry {
    std::uint64_t index = 0;
    QString name;                // as declared; for a refused one, as it stands
    std::int64_t size = 0;       // inflated
    std::int64_t compressed = 0;
    std::int64_t modified = 0;   // seconds since the epoch
    std::uint32_t mode = 0644;   // permission bits, where the archive keeps them
    EntryRefusal refusal = EntryRefusal::None;
    // Where its data lie and how they are kept, as the directory declares it.
    std::uint64_t localHeader = 0;
    std::uint16_t method = 0;
    std::uint32_t crc = 0;
};

class HandBackArchive {
public:
    // Opens `archive` for reading; nothing, with `error` set, when it is no archive that
    // can be read (a truncated one has lost its directory).
    static std::optional<HandBackArchive> open(const QString &archive, QString &error);

    HandBackArchive(HandBackArchive &&) noexcept;
    HandBackArchive &operator=(HandBackArchive &&) noexcept;
    ~HandBackArchive();

    // The archive is read through one file position: an archive and its readers are used
    // on one thread at a time.
    std::uint64_t count() const;
    // Entry `index`; its name cleared of "." and empty parts. Read in the archive's order,
    // each entry costs one step through the directory.
    HandBackEntry entry(std::uint64_t index) const;

    // A reader of the entry's data, a piece at a time (0 at the end): -1 once they turn
    // out damaged (a CRC that does not match, a broken stream, more or less data than the
    // entry declared). Nothing when the entry cannot be opened: its data lie outside the
    // archive, or are kept in a way other than stored or deflated.
    using Reader = std::function<std::int64_t(char *buffer, std::int64_t size)>;
    std::optional<Reader> reader(const HandBackEntry &entry) const;

    struct Directory;

private:
    explicit HandBackArchive(std::shared_ptr<Directory> directory);
    std::shared_ptr<Directory> m_directory; // shared with the readers
};

} // namespace archiver
