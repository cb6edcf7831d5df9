// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/Workers.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include <sys/resource.h>

namespace run {

namespace {

// Descriptors kept free for everything but the workers: the display connection, the
// windows' own pipes, a file dialog, the archiver started meanwhile.
constexpr long kDescriptorReserve = 64;

// The descriptors the process holds now.
long openDescriptors()
{
    std::error_code error;
    long count = 0;
    for (std::filesystem::directory_iterator entry("/proc/self/fd", error), end; !error && entry != end;
         entry.increment(error))
        ++count;
    return error ? kDescriptorReserve : count;
}

} // namespace

Workers::Workers(std::function<void()> work, std::function<void()> stopOthers)
    : m_work(std::move(work))
    , m_stopOthers(std::move(stopOthers))
{
}

Workers::~Workers() { wait(); }

int Workers::start(int count)
{
    int started = 0;
    for (; started < count; ++started) {
        try {
            m_threads.emplace_back([this] { runCarried(); });
        } catch (const std::system_error &) {
            break;
        }
    }
    return started;
}

void Workers::runHere() { runCarried(); }

void Workers::runCarried()
{
    try {
        m_work();
    } catch (...) {
        {
            const std::lock_guard lock(m_failureMutex);
            if (m_failure)
                return;
            m_failure = std::current_exception();
        }
        m_stopOthers();
    }
}

void Workers::wait()
{
    for (std::thread &thread : m_threads)
        thread.join();
    m_threads.clear();
}

void Workers::finish()
{
    wait();
    if (m_failure)
        std::rethrow_exception(std::exchange(m_failure, nullptr));
}

int workersWithinDescriptors(int wanted, int descriptorsEach)
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return std::max(wanted, 1);
    const long free = long(limit.rlim_cur) - openDescriptors() - kDescriptorReserve;
    return int(std::clamp<long>(free / std::max(descriptorsEach, 1), 1, std::max(wanted, 1)));
}

} // namespace run
