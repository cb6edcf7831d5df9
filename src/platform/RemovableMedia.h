// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace platform {

// Where removable media (a USB stick, a disk) appear: /media/$USER, else
// /run/media/$USER, else /media. It stands for the floppy drive of old.
QString removableMediaFolder();

} // namespace platform
