// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The status of an entry from what stat() said about it, for the POSIX implementation.

#include "platform/EntryStatus.h"

#include <sys/stat.h>

namespace platform {

EntryStatus statusOf(const struct stat &status);

} // namespace platform
