// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writing files from data (an archive's entries) into the student folders of a room, with
// the rules of the copy (FileCopy.h): each file is written beside its target and put in
// place whole, a replaced file keeps its owner, group, mode and ACL, and nothing is ever
// written through a link.
//
// The way to each folder is walked with the one rule for links (posix/TrustedWay): a link
// is followed only when root or the account that runs the program owns it, so a link a
// student made leads nowhere. The first folder of every path is a student folder and must
// exist: the room's layout is the administrator's. Folders below it are made when they
// are missing, as `mkdir` makes them (0777 less the umask, or the default ACL), owned by
// the owner of the folder they are made in as far as the program may give them away.

#include "platform/Failure.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>

namespace platform {

// The next piece of the data into `buffer`: how many bytes (0 at the end), or -1 when
// the data cannot be read.
using DataReader = std::function<std::int64_t(char *buffer, std::int64_t size)>;

struct FileFromData {
    QString path;                 // below the room, "/" between the parts, the student folder first
    std::int64_t size = 0;        // as declared: a file that cannot fit the free space is not begun
    std::uint32_t mode = 0644;    // permission bits of a new file, before the umask; set-ID bits are dropped
    std::int64_t modified = 0;    // seconds since the epoch: the new file's modification time
    // A plain file in place modified later than this (seconds since the epoch) stays.
    std::int64_t keepIfModifiedAfter = std::numeric_limits<std::int64_t>::max();
};

enum class Placed {
    Written,
    KeptNewer,       // a file modified later stands there and stays (keepIfModifiedAfter)
    KeptReadOnly,    // a file without any write bit stands there and stays
    NoStudentFolder, // the first folder does not exist, or the path names no folder at all
};

class RoomWriter {
public:
    // Opens the room (on the trusted way). Fails when it cannot be opened.
    static Outcome<RoomWriter> open(const QString &room);

    RoomWriter(RoomWriter &&) noexcept;
    RoomWriter &operator=(RoomWriter &&) noexcept;
    ~RoomWriter();

    // Writes `file` from `read`. A new file gets `mode` (less the umask, or the folder's
    // default ACL) and at least the owner's read and write bits, owned by the owner of
    // its folder as far as the program may give it away, so that the student whose folder
    // it is can open it. Nothing of the file is left when the reading fails, `stop` is
    // set (looked at between pieces: ECANCELED), or the writing fails; a target that is a
    // folder stays (EISDIR), and so does a read-only file. The last folder opened is kept
    // for the next file, so a room's worth of files costs one walk per folder.
    Outcome<Placed> write(const FileFromData &file, const DataReader &read, const std::atomic_bool *stop = nullptr);

private:
    struct Held;
    explicit RoomWriter(std::unique_ptr<Held> held);
    std::unique_ptr<Held> m_held;
};

} // namespace platform
