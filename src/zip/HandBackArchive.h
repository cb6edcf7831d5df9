// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An archive read for handing work back: its entries, with their names as the archive
// declares them (UTF-8 where its flag says so or the name is UTF-8, else the old DOS code
// page, CP437), and what makes an entry one that is never written into the room.

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

struct zip;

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
    bool repeated = false;       // an earlier entry has the same name: this one replaces it
    std::uint32_t mode = 0644;   // permission bits, where the archive keeps them
    EntryRefusal refusal = EntryRefusal::None;
};

class HandBackArchive {
public:
    // Opens `archive` for reading; nothing, with `error` set, when it is no archive that
    // can be read (a truncated one has lost its directory).
    static std::optional<HandBackArchive> open(const QString &archive, QString &error);

    HandBackArchive(HandBackArchive &&) noexcept;
    HandBackArchive &operator=(HandBackArchive &&) noexcept;
    ~HandBackArchive();

    std::uint64_t count() const;
    // Entry `index`; its name cleared of "." and empty parts.
    HandBackEntry entry(std::uint64_t index) const;

    // A reader of the entry's data, a piece at a time (0 at the end): -1 once they turn
    // out damaged (a CRC that does not match, a broken stream, more data than the entry
    // declared). Nothing when the entry cannot be opened.
    using Reader = std::function<std::int64_t(char *buffer, std::int64_t size)>;
    std::optional<Reader> reader(const HandBackEntry &entry) const;

private:
    explicit HandBackArchive(zip *archive);
    struct Closer {
        void operator()(zip *archive) const;
    };
    std::unique_ptr<::zip, Closer> m_zip;
};

} // namespace archiver
