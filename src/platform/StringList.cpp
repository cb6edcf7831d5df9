#include "platform/StringList.h"

#include <QCollator>

#include <algorithm>

namespace platform {

namespace {
QString lookupKey(const QString &name) { return name.toCaseFolded(); }
} // namespace

QString StringList::nameOf(const QString &line)
{
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    return equals < 0 ? line : line.left(equals);
}

QString StringList::valueOf(const QString &line)
{
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    return equals < 0 ? QString() : line.mid(equals + 1);
}

QString StringList::name(int index) const { return nameOf(m_lines.at(index)); }

QString StringList::value(int index) const { return valueOf(m_lines.at(index)); }

int StringList::indexOfName(const QString &name) const
{
    return m_firstIndexOfName.value(lookupKey(name), -1);
}

void StringList::append(const QString &line)
{
    m_lines.append(line);
    // A name already listed keeps pointing at its first line.
    rememberFirstIndex(int(m_lines.size() - 1));
}

void StringList::replace(int index, const QString &line)
{
    const bool sameName = lookupKey(nameOf(m_lines.at(index))) == lookupKey(nameOf(line));
    m_lines[index] = line;
    if (!sameName)
        rebuildIndex();
}

void StringList::clear()
{
    m_lines.clear();
    m_firstIndexOfName.clear();
}

void StringList::sortCaseInsensitive()
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(m_lines.begin(), m_lines.end(),
                     [&collator](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
    rebuildIndex();
}

void StringList::rememberFirstIndex(int index)
{
    const QString key = lookupKey(nameOf(m_lines.at(index)));
    if (!m_firstIndexOfName.contains(key))
        m_firstIndexOfName.insert(key, index);
}

void StringList::rebuildIndex()
{
    m_firstIndexOfName.clear();
    for (int i = 0; i < m_lines.size(); ++i)
        rememberFirstIndex(i);
}

} // namespace platform
