// SPDX-License-Identifier: GPL-3.0-or-later
// The hand-back's reader of archives on any bytes: no crash, no read outside the file,
// and no entry that gives more data than it declares without being called damaged.

#include "zip/HandBackArchive.h"

#include <QTemporaryFile>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QTemporaryFile file;
    if (!file.open() || file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size) || !file.flush())
        return 0;
    QString error;
    const std::optional<archiver::HandBackArchive> archive = archiver::HandBackArchive::open(file.fileName(), error);
    if (!archive)
        return 0;
    std::vector<char> buffer(std::size_t(1) << 16);
    // Every entry's record, then the data of the first few: each a step through the
    // directory, and a jump back for the second look.
    for (std::uint64_t index = 0; index < archive->count(); ++index)
        archive->entry(index);
    for (std::uint64_t index = 0; index < std::min<std::uint64_t>(archive->count(), 16); ++index) {
        const archiver::HandBackEntry entry = archive->entry(index);
        const std::optional<archiver::HandBackArchive::Reader> read = archive->reader(entry);
        if (!read)
            continue;
        std::int64_t total = 0;
        for (std::int64_t got; (got = (*read)(buffer.data(), std::int64_t(buffer.size()))) > 0;) {
            total += got;
            if (total > entry.size)
                std::abort();
        }
    }
    return 0;
}
