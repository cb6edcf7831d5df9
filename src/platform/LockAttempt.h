// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What an attempt to take a lock without waiting gave.

namespace platform {

enum class LockAttempt {
    Taken,
    Busy,  // another program holds it
    Failed // what it locks cannot be opened; the lock's failure() says why
};

} // namespace platform
