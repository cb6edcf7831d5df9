// SPDX-License-Identifier: GPL-3.0-or-later
// Starts as the program starts, with its memory kept steady, and tells what it then is:
// its process, its arguments, the C library's settings it was started with, and whether
// small blocks it freed stay held by a cache of its thread.
// Prints, a line each: the process id, the arguments after the program's name joined by
// "|", GLIBC_TUNABLES (or "-" when it is not set), and "cached" or "free" (the freed
// blocks all free in the heap).

#include "platform/SteadyMemory.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include <malloc.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    const pid_t before = getpid();
    platform::keepMemorySteady(argv);
    std::string arguments;
    for (int argument = 1; argument < argc; ++argument)
        arguments += (argument > 1 ? "|" : "") + std::string(argv[argument]);
    const char *tunables = std::getenv("GLIBC_TUNABLES");

    // More blocks of one size than a thread's cache holds of it: freed, they all count
    // as free again unless the cache keeps some.
    constexpr int kBlocks = 20;
    constexpr size_t kBlockSize = 1000;
    void *blocks[kBlocks];
    for (void *&block : blocks)
        block = std::malloc(kBlockSize);
    const size_t allocated = mallinfo2().uordblks;
    for (void *block : blocks)
        std::free(block);
    const bool held = allocated - mallinfo2().uordblks < kBlocks * kBlockSize;

    std::printf("%d\n%s\n%s\n%s\n", int(before), arguments.c_str(), tunables ? tunables : "-",
                held ? "cached" : "free");
    return 0;
}
