// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/StringList.h"

namespace platform {

namespace {
// The index is keyed by folded names, so storing and looking up must both go through here; the
// lines themselves keep their letter case.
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
    // A line without "=" and one ending in its only "=" both give an empty value.
    return equals < 0 ? QString() : line.mid(equals + 1);
}

QString StringList::name(int index) const { return nameOf(m_lines.at(index)); }

QString StringList::value(int index) const { return valueOf(m_lines.at(index)); }

int StringList::indexOfName(const QString &name) const
{
    return m_firstIndexOfName.value(lookupKey(name), -1);
}

void StringList::setValue(const QString &name, const QString &value)
{
    // The value may hold "=" itself: "a" with "x=y" gives "a=x=y", which splits at the first "="
    // again.
    const QString line = name + u'=' + value;
    const int index = indexOfName(name);
    if (index >= 0)
        replace(index, line);
    else
        append(line);
}

void StringList::append(const QString &line)
{
    m_lines.append(line);
    // A name already listed keeps pointing at its first line.
    rememberFirstIndex(int(m_lines.size() - 1));
}

void StringList::replace(int index, const QString &line)
{
    // Compared before the line is overwritten. With the name unchanged the index still holds; a
    // changed one may uncover a later duplicate: in "A=1", "a=2", replacing the first line by
    // "B=1" makes "a" point to index 1.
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

void StringList::rememberFirstIndex(int index)
{
    const QString key = lookupKey(nameOf(m_lines.at(index)));
    // The first index stays only because callers pass indexes in rising order.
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
