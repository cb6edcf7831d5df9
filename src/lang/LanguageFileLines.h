// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// LANG95_U: reads a language file line by line by the format's rules: a line ends at LF or CR LF;
// a CR not followed by LF is dropped; a Ctrl-Z where a line would begin ends the file;
// lines have no length limit. The bytes are decoded as the whole file's encoding says
// (platform/TextDecoding.h); a leading byte-order mark is skipped. Reading is linear in
// the file's size, whatever its contents. Only an ordinary file is read, within the
// platform's limit (platform/WholeFile.h).

#include "platform/TextDecoding.h"
#include "platform/WholeFile.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace lang {

class LanguageFileLines {
public:
    // Opens and reads the whole file; see opened() and errorCode().
    explicit LanguageFileLines(const QString &fileName);

    // Opens the file and reads it only as far as its first non-empty line, which is all
    // that a glance at its language needs, however large the file. The encoding is then
    // decided on the lines read.
    static LanguageFileLines upToFirstTextOf(const QString &fileName);

    // The same reading, of a file's bytes already in memory.
    static LanguageFileLines fromBytes(QByteArray bytes);

    bool opened() const { return m_errorCode == 0; }
    // The non-zero error number (errno) of a failed open or of a file that is refused
    // (platform::FileBytes::error), else 0.
    int errorCode() const { return m_errorCode; }

    // The next line without its line end, or nothing at the end of the file.
    std::optional<QString> next();

private:
    LanguageFileLines() = default;
    void take(platform::FileBytes file);
    void take(QByteArray bytes);

    int m_errorCode = 0;
    QByteArray m_bytes;                 // the file as far as it was read, at once
    platform::TextEncoding m_encoding = platform::TextEncoding::Utf8;
    qsizetype m_position = 0;           // first byte of the next line
};

} // namespace lang
