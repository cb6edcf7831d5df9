// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The order in which the teacher reads names: letter case ignored, in the order of the
// desktop's language; names that differ in letter case alone keep a fixed order.

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace util {

// The positions of `names` in that order.
QList<qsizetype> nameOrder(const QStringList &names);

// `items` in the order of the names `nameOf` gives them.
template <typename T, typename NameOf>
void sortByName(QList<T> &items, NameOf nameOf)
{
    QStringList names;
    names.reserve(items.size());
    for (const T &item : items)
        names.append(nameOf(item));
    QList<T> sorted;
    sorted.reserve(items.size());
    for (const qsizetype at : nameOrder(names))
        sorted.append(std::move(items[at]));
    items = std::move(sorted);
}

inline void sortByName(QStringList &names)
{
    sortByName(names, [](const QString &name) { return name; });
}

} // namespace util
