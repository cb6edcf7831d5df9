#include "lang/LanguageFileLines.h"

#include "platform/TextDecoding.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

namespace {
constexpr char kLineFeed = '\n';
constexpr char kCarriageReturn = '\r';
constexpr char kEndOfFileMark = 26; // Ctrl-Z
} // namespace

LanguageFileLines::LanguageFileLines(const QString &fileName)
{
    QFile file(fileName);
    errno = 0;
    if (!file.open(QIODevice::ReadOnly)) {
        const int openError = errno;
        // QFile refuses a folder after a successful open() call, so errno says nothing then.
        if (QFileInfo(fileName).isDir())
            m_errorCode = EISDIR;
        else
            m_errorCode = openError != 0 ? openError : EIO;
        return;
    }
    // A read error after the open ends the file where the reading stopped.
    take(file.readAll());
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
