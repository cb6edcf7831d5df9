// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SteadyMemory.h"

#include <cstdlib>
#include <string>
#include <string_view>

#include <malloc.h>
#include <sys/auxv.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr const char *kTunables = "GLIBC_TUNABLES";
constexpr std::string_view kThreadCaches = "glibc.malloc.tcache_count=";
constexpr std::string_view kNoThreadCaches = "glibc.malloc.tcache_count=0";

void restartWithoutThreadCaches(char **argv)
{
    // A program started with raised rights has the setting taken away: it would start
    // itself again and again.
    if (getauxval(AT_SECURE) != 0)
        return;
    const char *set = std::getenv(kTunables);
    const std::string before = set ? set : "";
    if (before.find(kThreadCaches) != std::string::npos)
        return;
    const std::string setting(kNoThreadCaches);
    const std::string wanted = before.empty() ? setting : before + ':' + setting;
    if (setenv(kTunables, wanted.c_str(), 1) != 0)
        return;
    execv("/proc/self/exe", argv);
    // Not started anew: the program goes on with the caches, and what it starts gets the
    // setting it was given.
    if (set)
        setenv(kTunables, before.c_str(), 1);
    else
        unsetenv(kTunables);
}

} // namespace

void keepMemorySteady(char **argv)
{
    restartWithoutThreadCaches(argv);
    mallopt(M_TRIM_THRESHOLD, 0);
    mallopt(M_TOP_PAD, 0);
}

void giveBackFreeMemory() { malloc_trim(0); }

} // namespace platform
