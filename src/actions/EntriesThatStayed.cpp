// SPDX-License-Identifier: GPL-3.0-or-later
#include "actions/EntriesThatStayed.h"

void EntriesThatStayed::add(const QString &fullName)
{
    if (firstNames.size() < kNamesKept)
        firstNames.append(fullName);
    ++count;
}

void EntriesThatStayed::append(const EntriesThatStayed &later)
{
    for (const QString &name : later.firstNames) {
        if (firstNames.size() >= kNamesKept)
            break;
        firstNames.append(name);
    }
    // The count grows by everything met later, listed or not: 4 names here and 3 later give 5
    // names and a count of 7.
    count += later.count;
}
