// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An ordered list of "name=value" lines, the string list the program's catalogues are
// built on: lines keep the order in which they were added, the name of a line is the
// text before its first "=", and names are looked up without regard to letter case.
// A hash of the folded names keeps lookups constant-time, so that reading a huge
// language file does not turn quadratic.

#include <QHash>
#include <QString>
#include <QStringList>

namespace platform {

class StringList {
public:
    int count() const { return m_lines.size(); }
    const QString &line(int index) const { return m_lines.at(index); }
    const QStringList &lines() const { return m_lines; }

    // The text before the first "=" (the whole line when it has none).
    QString name(int index) const;
    // The text after the first "=" (empty when the line has none).
    QString value(int index) const;

    // Index of the first line whose name equals `name` without regard to case, or -1.
    int indexOfName(const QString &name) const;

    // Sets the value of a name: the first line whose name equals `name` without regard to
    // case becomes "name=value" in place (taking this call's letter case), else that line
    // is appended.
    void setValue(const QString &name, const QString &value);

    void append(const QString &line);
    void replace(int index, const QString &line);
    void clear();

    static QString nameOf(const QString &line);
    static QString valueOf(const QString &line);

private:
    void rememberFirstIndex(int index);
    void rebuildIndex();

    QStringList m_lines;
    QHash<QString, int> m_firstIndexOfName;
};

} // namespace platform
