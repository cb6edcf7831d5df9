// SPDX-License-Identifier: GPL-3.0-or-later
#include "actions/RoomBeingCollected.h"

#include "lang/TextCatalogue.h"
#include "util/MSG_BOX.h"

namespace actions {

std::optional<platform::RoomLock> markRoomForClearing(const QString &room)
{
    platform::RoomLock lock(room, platform::RoomLock::Use::Clearing);
    // Only Busy leads to the question; any other outcome, a failed attempt included, ends the
    // loop. Each OK tries again with the same lock object.
    while (lock.tryTake() == platform::RoomLock::Attempt::Busy) {
        if (MSG_BOX(GET_TEXT(1512), util::kProgramCaption, MB_OKCANCEL) != IDOK)
            return std::nullopt;
    }
    return lock;
}

} // namespace actions
