// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/KeptThreads.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include <unistd.h>

namespace platform {

namespace {

// The kept threads of one process. Never destroyed: its threads wait on it until the
// process ends.
class KeptThreads {
public:
    const pid_t process = getpid();

    struct Job {
        std::function<void()> work;
        std::function<void()> whenFree;
    };

    bool run(Job job)
    {
        {
            const std::lock_guard lock(m_mutex);
            if (m_waiting > m_jobs.size()) {
                m_jobs.push_back(std::move(job));
                m_jobAdded.notify_one();
                return true;
            }
        }
        try {
            std::thread([this, first = std::move(job)]() mutable { serve(std::move(first)); }).detach();
        } catch (const std::system_error &) {
            return false;
        }
        return true;
    }

private:
    [[noreturn]] void serve(Job job)
    {
        for (;;) {
            job.work();
            std::function<void()> whenFree = std::exchange(job.whenFree, nullptr);
            job.work = nullptr; // what the job holds goes now, not with the next job
            {
                const std::lock_guard lock(m_mutex);
                ++m_waiting;
            }
            if (whenFree) {
                whenFree();
                whenFree = nullptr;
            }
            std::unique_lock lock(m_mutex);
            m_jobAdded.wait(lock, [this] { return !m_jobs.empty(); });
            --m_waiting;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_jobAdded;
    std::deque<Job> m_jobs;
    std::size_t m_waiting = 0; // threads waiting for a job, or about to
};

// The kept threads of this process. A forked child finds its parent's, whose threads it
// does not have and whose lock one of them may have held at the fork: it makes its own.
KeptThreads &keptThreads()
{
    static std::atomic<KeptThreads *> kept = nullptr;
    KeptThreads *current = kept.load();
    if (current && current->process == getpid())
        return *current;
    auto *own = new KeptThreads;
    if (kept.compare_exchange_strong(current, own))
        return *own;
    delete own; // another thread of this process made them meanwhile
    return *current;
}

} // namespace

bool runOnKeptThread(std::function<void()> job, std::function<void()> whenFree)
{
    return keptThreads().run({std::move(job), std::move(whenFree)});
}

} // namespace platform
