// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/Workers.h"

#include "platform/WorkerBudget.h"
#include "platform/KeptThreads.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace run {

namespace {

// Descriptors kept free for everything but the workers: the display connection, the
// windows' own pipes, a file dialog, the archiver started meanwhile.
constexpr long kDescriptorReserve = 64;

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
        {
            const std::lock_guard lock(m_mutex);
            // Counted before the thread is asked for: the work may end, and oneEnded() count it
            // off, before runOnKeptThread() returns. Where no thread is had, the count is taken
            // back.
            ++m_running;
        }
        if (!platform::runOnKeptThread([this] { runCarried(); }, [this] { oneEnded(); })) {
            const std::lock_guard lock(m_mutex);
            --m_running;
            break;
        }
    }
    return started;
}

// Not counted in m_running, so wait() does not cover it; an exception is kept for finish() to
// raise.
void Workers::runHere() { runCarried(); }

void Workers::oneEnded()
{
    // Told while the lock is held: this object may go as soon as it is released.
    const std::lock_guard lock(m_mutex);
    --m_running;
    m_ended.notify_all();
}

void Workers::runCarried()
{
    try {
        m_work();
    } catch (...) {
        {
            const std::lock_guard lock(m_mutex);
            // Only the first failure is kept and calls m_stopOthers; later ones are dropped.
            if (m_failure)
                return;
            m_failure = std::current_exception();
        }
        if (m_stopOthers)
            m_stopOthers();
    }
}

void Workers::wait()
{
    std::unique_lock lock(m_mutex);
    m_ended.wait(lock, [this] { return m_running == 0; });
}

void Workers::finish()
{
    wait();
    // The exchange empties m_failure, so a second finish() does not raise the same exception
    // again.
    if (m_failure)
        std::rethrow_exception(std::exchange(m_failure, nullptr));
}

void Workers::finishWatching(std::chrono::milliseconds interval, const std::function<void()> &meanwhile)
{
    {
        std::unique_lock lock(m_mutex);
        while (!m_ended.wait_for(lock, interval, [this] { return m_running == 0; })) {
            // Released for the callback, so that threads ending meanwhile can get through
            // oneEnded().
            lock.unlock();
            meanwhile();
            lock.lock();
        }
    }
    finish();
}

int workersWithinDescriptors(int wanted, int descriptorsEach)
{
    const std::optional<long> left = platform::descriptorsLeft();
    if (!left)
        return std::max(wanted, 1);
    const long free = *left - kDescriptorReserve;
    // With 100 descriptors left, 36 remain beyond the reserve; at 10 each that allows 3 workers,
    // or fewer if fewer are wanted. Below the reserve the quotient is zero or negative, and the
    // clamp still gives one.
    return int(std::clamp<long>(free / std::max(descriptorsEach, 1), 1, std::max(wanted, 1)));
}

} // namespace run
