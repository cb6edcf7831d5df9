// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The files a walk found, packed one after the other into large blocks: a few dozen bytes
// a file besides its path, so that a large room costs the archiver little more than
// libzip's own record of each entry. The writer takes them once, front to back, and each
// block is given back as soon as its files are taken, while libzip's records grow; a
// block is large enough to be a memory mapping of its own, so what is given back leaves
// the process whichever thread had asked for it.

#include <QByteArrayView>

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace archiver {

// The size from which the C library is to give a block of memory a mapping of its own; the
// blocks of found files are never smaller, and zlib's buffers for one file are smaller.
constexpr size_t kFoundFilesMappedFrom = size_t(256) << 10;

// Where a collected file is read again from, and how it is counted; what the writer keeps
// of each file once its name is in the archive.
struct CollectedFile {
    quint64 device; // together with `inode`: the file the walk saw
    quint64 inode;
    qint64 size;    // in bytes, as listed
    quint32 base;   // the folder it is read again from (Collection::bases)
    quint32 folder; // the student's folder that holds it, or the pattern's folder (Collection::folders)
};

class FoundFiles {
public:
    // `modified`: seconds since 1970, as listed; `below`: the file's path below the
    // pattern's folder, as on disk.
    void append(const CollectedFile &file, qint64 modified, QByteArrayView below);
    // Moves the files of `other` behind these.
    void append(FoundFiles &&other);

    qsizetype size() const { return m_count; }
    bool isEmpty() const { return m_count == 0; }

    using Take = std::function<bool(const CollectedFile &file, qint64 modified, QByteArrayView below)>;
    // Hands each file to `take`, in the order found, and empties the list; stops early
    // when `take` answers false.
    bool takeEach(const Take &take);

private:
    struct Block {
        std::unique_ptr<char[]> data;
        size_t capacity;
        size_t used;
    };
    std::vector<Block> m_blocks;
    qsizetype m_count = 0;
};

} // namespace archiver
