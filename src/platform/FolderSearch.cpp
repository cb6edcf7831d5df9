// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FolderSearch.h"

namespace platform {

SplitPattern splitPattern(const QString &pattern)
{
    const qsizetype separator = pattern.lastIndexOf(u'/');
    if (separator < 0)
        return {QStringLiteral("."), pattern};
    // "/*" searches the root folder, whose name is the separator itself.
    const QString folder = separator == 0 ? QStringLiteral("/") : pattern.left(separator);
    return {folder, pattern.mid(separator + 1)};
}

} // namespace platform
