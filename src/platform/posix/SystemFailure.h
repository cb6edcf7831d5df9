// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The failure value of a system call that has just failed, for the POSIX implementation:
// the step and the full name it failed on, with the error number the call left.

#include "platform/Failure.h"

namespace platform {

// Failure{step, path, errno}; errno itself is left as it was.
Failure systemFailure(FailedStep step, const QString &path);

} // namespace platform
