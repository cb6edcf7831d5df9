// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether one folder holds another, with every link on the way resolved: a student folder
// that is a link back to the room, or to a folder above it, holds the whole room.

#include <QString>

namespace platform {

// True when `inner` is `outer` itself or lies somewhere below it, once both are resolved
// to their real locations; false when either cannot be resolved.
bool folderHolds(const QString &outer, const QString &inner);

} // namespace platform
