// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/IniFile.h"

#include "platform/TextDecoding.h"
#include "platform/WholeFile.h"

namespace platform {

namespace {

// A value is read up to this many characters; the rest is cut, as it always was.
constexpr qsizetype kMaxValueLength = 2047;

using Keys = QHash<QString, QString>;

QString lookupKey(QStringView name) { return name.toString().toCaseFolded(); }

bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }

// Only blanks and tabs: a no-break space (0xA0 in Windows-1252) belongs to the value.
QStringView trimBlanks(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

QStringView withoutQuotes(QStringView value)
{
    const bool quoted = value.size() >= 2 && value.front() == value.back()
        && (value.front() == u'"' || value.front() == u'\'');
    return quoted ? value.sliced(1, value.size() - 2) : value;
}

bool isLineBreak(QChar c) { return c == u'\r' || c == u'\n'; }

// Reads one line, blanks trimmed, into `sections`. `current` holds the keys of the section
// being read, or is null before the first header and inside a repeated section. It stays
// valid because `sections` only grows at a header, where `current` is set anew.
void readLine(QStringView line, QHash<QString, Keys> &sections, Keys *&current)
{
    if (line.isEmpty() || line.startsWith(u';'))
        return;
    if (line.startsWith(u'[')) {
        const qsizetype close = line.lastIndexOf(u']');
        if (close < 0)
            return;
        const QString name = lookupKey(trimBlanks(line.sliced(1, close - 1)));
        // The first section of a name wins: the keys of a repeated one are not read.
        current = sections.contains(name) ? nullptr : &sections[name];
        return;
    }
    const qsizetype equals = line.indexOf(u'=');
    if (!current || equals < 0)
        return;
    const QStringView key = trimBlanks(line.first(equals));
    if (key.isEmpty())
        return;
    const QString foldedKey = lookupKey(key);
    if (current->contains(foldedKey))
        return; // the first key of a name wins
    const QStringView value = withoutQuotes(trimBlanks(line.sliced(equals + 1)));
    current->insert(foldedKey, value.left(kMaxValueLength).toString());
}

} // namespace

IniFile::IniFile(const QString &fileName) { read(readWholeFile(fileName).value_or(QByteArray())); }

IniFile IniFile::fromBytes(QByteArrayView bytes)
{
    IniFile ini;
    ini.read(bytes);
    return ini;
}

void IniFile::read(QByteArrayView bytes)
{
    const QString text = decodeFile(bytes);
    Keys *current = nullptr;
    qsizetype lineStart = 0;
    while (lineStart < text.size()) {
        qsizetype lineEnd = lineStart;
        while (lineEnd < text.size() && !isLineBreak(text[lineEnd]))
            ++lineEnd;
        readLine(trimBlanks(QStringView(text).sliced(lineStart, lineEnd - lineStart)), m_sections, current);
        const bool crLf = QStringView(text).mid(lineEnd, 2) == u"\r\n";
        lineStart = lineEnd + (crLf ? 2 : 1);
    }
}

bool IniFile::sectionExists(const QString &section) const
{
    // A bare header without keys counts as missing.
    const auto found = m_sections.constFind(lookupKey(section));
    return found != m_sections.cend() && !found->isEmpty();
}

QString IniFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    const auto found = m_sections.constFind(lookupKey(section));
    if (found == m_sections.cend())
        return defaultValue;
    return found->value(lookupKey(key), defaultValue);
}

} // namespace platform
