// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What stayed behind in a clearing: the first few full names, in the order they were
// met, and how many there were in all.

#include <QString>
#include <QStringList>

struct EntriesThatStayed {
    static constexpr qsizetype kNamesKept = 5;

    QStringList firstNames;
    qsizetype count = 0;

    void add(const QString &fullName);

    // Takes in what stayed in a later part of the same run, as if its entries had been
    // met after this one's.
    void append(const EntriesThatStayed &later);
};
