// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/WorkerBudget.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include <sys/resource.h>

namespace platform {

namespace {

// Taken for the descriptors open now where they cannot be counted: what a program with
// windows holds.
constexpr long kUncountedDescriptors = 64;

long openDescriptors()
{
    std::error_code error;
    long count = 0;
    for (std::filesystem::directory_iterator entry("/proc/self/fd", error), end; !error && entry != end;
         entry.increment(error))
        ++count;
    return error ? kUncountedDescriptors : count;
}

} // namespace

std::optional<long> descriptorsLeft()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return std::nullopt;
    return std::max(long(limit.rlim_cur) - openDescriptors(), 0L);
}

} // namespace platform
