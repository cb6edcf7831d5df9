// SPDX-License-Identifier: GPL-3.0-or-later
// F_UTIL: JOIN_PATH.
#include "util/JOIN_PATH.h"

#include <QDir>

QString JOIN_PATH(const QString &folder, const QString &name, QChar separator)
{
    const QString joined = folder + separator + name;
    // The first character is kept aside, so that a run of separators at the very start
    // keeps two of its characters (a network name) while every other run becomes one.
    QString result;
    result.reserve(joined.size());
    result.append(joined.front());
    for (qsizetype i = 1; i < joined.size(); ++i) {
        const bool doubled = joined.at(i) == separator && i + 1 < joined.size() && joined.at(i + 1) == separator;
        if (!doubled)
            result.append(joined.at(i));
    }
    return result;
}

QString JOIN_PATH(const QString &folder, const QString &name)
{
    return JOIN_PATH(folder, name, QDir::separator());
}
