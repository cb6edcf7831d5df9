// SPDX-License-Identifier: GPL-3.0-or-later
// LANG95_U: the lines of a language file.
#include "lang/LanguageFileLines.h"

#include "platform/TextDecoding.h"

namespace lang {

namespace {

constexpr char kLineFeed = '\n';
constexpr char kCarriageReturn = '\r';
constexpr char kEndOfFileMark = 26; // Ctrl-Z

// How many bytes from the start hold the file's first non-empty line with its line end,
// or the Ctrl-Z that ends the file before one; nothing while `bytes` do not reach that far.
std::optional<qsizetype> firstTextLength(QByteArrayView bytes)
{
    qsizetype lineStart = platform::byteOrderMarkLength(bytes);
    while (lineStart < bytes.size() && bytes.at(lineStart) != kEndOfFileMark) {
        const qsizetype lineEnd = bytes.indexOf(kLineFeed, lineStart);
        if (lineEnd < 0)
            return std::nullopt;
        // Carriage returns are dropped from a line, so a line of them alone is empty.
        const QByteArrayView line = bytes.sliced(lineStart, lineEnd - lineStart);
        if (line.count(kCarriageReturn) < line.size())
            return lineEnd + 1;
        lineStart = lineEnd + 1;
    }
    return lineStart < bytes.size() ? std::optional<qsizetype>(lineStart) : std::nullopt;
}

} // namespace

LanguageFileLines::LanguageFileLines(const QString &fileName) { take(platform::readFileStart(fileName, {})); }

LanguageFileLines LanguageFileLines::upToFirstTextOf(const QString &fileName)
{
    platform::FileBytes file = platform::readFileStart(
        fileName, [](QByteArrayView readSoFar) { return firstTextLength(readSoFar).has_value(); });
    // What was read beyond that line plays no part, not even in choosing the encoding:
    // it may end inside a character.
    if (const std::optional<qsizetype> length = firstTextLength(file.bytes))
        file.bytes.truncate(*length);
    LanguageFileLines lines;
    lines.take(std::move(file));
    return lines;
}

void LanguageFileLines::take(platform::FileBytes file)
{
    m_errorCode = file.error;
    // A read error after the open ends the file where the reading stopped.
    if (file.error == 0)
        take(std::move(file.bytes));
}

LanguageFileLines LanguageFileLines::fromBytes(QByteArray bytes)
{
    LanguageFileLines lines;
    lines.take(std::move(bytes));
    return lines;
}

void LanguageFileLines::take(QByteArray bytes)
{
    m_bytes = std::move(bytes);
    m_encoding = platform::detectEncoding(m_bytes);
    m_position = platform::byteOrderMarkLength(m_bytes);
}

std::optional<QString> LanguageFileLines::next()
{
    if (m_position >= m_bytes.size() || m_bytes.at(m_position) == kEndOfFileMark)
        return std::nullopt;

    qsizetype lineEnd = m_bytes.indexOf(kLineFeed, m_position);
    if (lineEnd < 0)
        lineEnd = m_bytes.size();
    QByteArray line = m_bytes.sliced(m_position, lineEnd - m_position);
    m_position = lineEnd + 1;

    // Every CR before the LF is either the CR of a CR LF or a lone CR; both are dropped.
    // LF and CR never occur inside a UTF-8 sequence, so cutting bytes here is safe.
    line.removeIf([](char byte) { return byte == kCarriageReturn; });
    return platform::decodeText(line, m_encoding);
}

} // namespace lang
