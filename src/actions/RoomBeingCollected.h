// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A clearing of the room waits for a collection of it on this workstation (this window's
// or another TRELVIX's archiver): what is being collected is not taken away meanwhile.

#include "platform/RoomLock.h"

#include <QString>

#include <optional>

namespace actions {

// Marks `room` as being cleared, so that no collection of it begins meanwhile. While a
// collection holds it, the teacher is asked (text 1512, OK and Cancel) and OK tries
// again. The mark to hold for the clearing's length, or nothing when the teacher
// cancelled. A mark that cannot be made at all (no lock folder) does not stop the
// clearing: nothing then marks a collection either.
std::optional<platform::RoomLock> markRoomForClearing(const QString &room);

} // namespace actions
