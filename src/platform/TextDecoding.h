// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Language and INI files are bytes on disk. A file that is valid UTF-8 is read as UTF-8
// (a leading byte-order mark skipped); any other file is read as Windows-1252, the
// code page such files were written in before.

#include <QByteArray>
#include <QString>

namespace platform {

enum class TextEncoding { Utf8, Windows1252 };

// Decides how a whole file is read.
TextEncoding detectEncoding(QByteArrayView wholeFile);

// Number of bytes at the start of the file to skip (3 for a UTF-8 byte-order mark).
qsizetype byteOrderMarkLength(QByteArrayView wholeFile);

QString decodeText(QByteArrayView bytes, TextEncoding encoding);

// detectEncoding + skip the mark + decodeText, for a file read as one piece.
QString decodeFile(QByteArrayView wholeFile);

} // namespace platform
