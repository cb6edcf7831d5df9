// SPDX-License-Identifier: GPL-3.0-or-later
#include "zip/FoundFiles.h"

#include <algorithm>
#include <cstring>

namespace archiver {

namespace {

// The first is smaller, for a student folder holds a few files as often as thousands.
constexpr size_t kFirstBlockSize = kFoundFilesMappedFrom;
constexpr size_t kBlockSize = size_t(1) << 20;

// What stands before each path.
struct Header {
    CollectedFile file;
    qint64 modified;
    size_t length;
};

} // namespace

void FoundFiles::append(const CollectedFile &file, qint64 modified, QByteArrayView below)
{
    const Header header{file, modified, size_t(below.size())};
    const size_t needed = sizeof header + header.length;
    if (m_blocks.empty() || m_blocks.back().capacity - m_blocks.back().used < needed) {
        const size_t capacity = std::max(m_blocks.empty() ? kFirstBlockSize : kBlockSize, needed);
        m_blocks.push_back({std::make_unique_for_overwrite<char[]>(capacity), capacity, 0});
    }
    Block &block = m_blocks.back();
    std::memcpy(block.data.get() + block.used, &header, sizeof header);
    std::memcpy(block.data.get() + block.used + sizeof header, below.data(), header.length);
    block.used += needed;
    ++m_count;
}

void FoundFiles::append(FoundFiles &&other)
{
    std::move(other.m_blocks.begin(), other.m_blocks.end(), std::back_inserter(m_blocks));
    m_count += other.m_count;
    other.m_blocks.clear();
    other.m_count = 0;
}

bool FoundFiles::takeEach(const Take &take)
{
    std::vector<Block> blocks = std::move(m_blocks);
    m_blocks.clear();
    m_count = 0;
    for (Block &block : blocks) {
        for (size_t at = 0; at < block.used;) {
            Header header;
            std::memcpy(&header, block.data.get() + at, sizeof header);
            at += sizeof header;
            if (!take(header.file, header.modified, QByteArrayView(block.data.get() + at, qsizetype(header.length))))
                return false;
            at += header.length;
        }
        block.data.reset();
    }
    return true;
}

} // namespace archiver
