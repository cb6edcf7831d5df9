// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading the small text files the program reads at start-up (the INI file, language
// files), by a name that may hold any bytes the file system allows (see NativeName.h).
// Only an ordinary file is read (a link to one counts): a pipe, socket or device put in
// its place is refused without ever blocking, and so is a file larger than any such text
// file can sensibly be, rather than filling the memory.

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace platform {

// The most bytes read from one file: far above any INI or language file (comments and
// all, a hundred megabytes are still read), far below what would strain the teacher's
// workstation.
constexpr qint64 kReadLimit = qint64(128) << 20;

// Whether `path` names an ordinary file (a link to one counts) of at most kReadLimit
// bytes, without opening it.
bool isReadableTextFile(const QString &path);

// What a reading gave.
struct FileBytes {
    // Why the file was not read, as an errno: opening's own (ENOENT, EACCES ...), EISDIR
    // for a folder, EINVAL for any other entry that is not an ordinary file, EFBIG for a
    // file that holds more than kReadLimit bytes. 0 when it was read.
    int error = 0;
    QByteArray bytes;
    // A read error after the file was opened ended `bytes` early.
    bool cutShort = false;
};

// The file's bytes from its start, read in growing pieces until the end of the file or
// until `enough` says that the bytes read so far hold what the caller needs (an empty
// `enough` reads to the end). The limit holds either way: a reading that would pass it
// is refused.
FileBytes readFileStart(const QString &path, const std::function<bool(QByteArrayView readSoFar)> &enough);

// The whole file; nothing when it was not read, or not to its end, by the rules above.
std::optional<QByteArray> readWholeFile(const QString &path);

} // namespace platform
