// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one step the locks share: a lock the system holds on an open file, taken without
// waiting.

#include "platform/LockAttempt.h"

namespace platform {

// flock(2) `operation` (LOCK_SH or LOCK_EX) on `fd`, never waiting. When it is not
// Taken, `fd` is closed, and errno tells why it Failed.
LockAttempt lockWithoutWaiting(int fd, int operation);

} // namespace platform
