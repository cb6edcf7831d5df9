// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FolderNesting.h"

#include "platform/NativeName.h"

#include <QByteArray>

#include <cstdlib>
#include <optional>

namespace platform {

namespace {

// Resolves links, "." and ".." so that two paths can be compared as text; nullopt when realpath
// fails, as it does for a missing path.
std::optional<QByteArray> realLocation(const QString &path)
{
    char *resolved = realpath(toNativeName(path).constData(), nullptr);
    if (!resolved)
        return std::nullopt;
    QByteArray location(resolved);
    std::free(resolved);
    return location;
}

} // namespace

bool folderHolds(const QString &outer, const QString &inner)
{
    const auto outerLocation = realLocation(outer);
    const auto innerLocation = realLocation(inner);
    if (!outerLocation || !innerLocation)
        return false;
    // Root needs its own case: with the slash added below it would become "//", which /a does not
    // start with.
    if (*outerLocation == "/" || *outerLocation == *innerLocation)
        return true;
    // The added slash keeps /a/b from holding its neighbour /a/bc.
    return innerLocation->startsWith(*outerLocation + '/');
}

} // namespace platform
