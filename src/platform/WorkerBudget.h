// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the process may still take for workers of its own: the descriptors it may still
// open under its limit. How many threads it may still start the system does not tell
// beforehand (the limit counts every process of the account): a thread is tried, and one
// refused is the answer.

#include <optional>

namespace platform {

// How many more descriptors the process may open before it reaches its limit (none
// or more); nothing when it has no limit.
std::optional<long> descriptorsLeft();

} // namespace platform
