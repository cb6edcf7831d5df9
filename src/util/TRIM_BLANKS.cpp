// SPDX-License-Identifier: GPL-3.0-or-later
// TOOLS95: TRIM_BLANKS.
#include "util/TRIM_BLANKS.h"

QString TRIM_BLANKS(const QString &text)
{
    qsizetype first = 0;
    qsizetype end = text.size();
    while (first < end && text.at(first) == u' ')
        ++first;
    // Stopping at `first` keeps an all-blank text in range: three blanks give first = end = 3, an
    // empty result.
    while (end > first && text.at(end - 1) == u' ')
        --end;
    return text.sliced(first, end - first);
}
