// SPDX-License-Identifier: GPL-3.0-or-later
// The threads the runs' workers run on: kept from one run for the next, told free before
// the next run can start, and made anew in a forked child, which has none of its parent's.

#include "platform/KeptThreads.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTest>

class TestKeptThreads : public QObject {
    Q_OBJECT
private slots:
    void laterRunsTakeTheThreadsOfEarlierOnes();
    void aForkedChildRunsItsJobsOnThreadsOfItsOwn();
};

namespace {

constexpr int kJobsAtOnce = 4;
constexpr auto kPatience = std::chrono::seconds(30);

// Runs `jobs` jobs at once, each waiting until all have begun, so that each has a thread
// of its own; comes back once every one has been told free, with the threads they ran on
// (nothing when a job could not be started or did not end in time).
std::set<std::thread::id> runAtOnce(int jobs)
{
    std::mutex mutex;
    std::condition_variable changed;
    int begun = 0;
    int free = 0;
    std::set<std::thread::id> threads;
    for (int job = 0; job < jobs; ++job) {
        const bool started = platform::runOnKeptThread(
            [&] {
                std::unique_lock lock(mutex);
                threads.insert(std::this_thread::get_id());
                ++begun;
                changed.notify_all();
                changed.wait_for(lock, kPatience, [&] { return begun == jobs; });
            },
            [&] {
                const std::lock_guard lock(mutex);
                ++free;
                changed.notify_all();
            });
        if (!started)
            return {};
    }
    std::unique_lock lock(mutex);
    if (!changed.wait_for(lock, kPatience, [&] { return free == jobs; }))
        return {};
    return threads;
}

} // namespace

void TestKeptThreads::laterRunsTakeTheThreadsOfEarlierOnes()
{
    const std::set<std::thread::id> first = runAtOnce(kJobsAtOnce);
    QCOMPARE(int(first.size()), kJobsAtOnce);
    for (int run = 0; run < 3; ++run)
        QCOMPARE(runAtOnce(kJobsAtOnce), first);
    // A run with more jobs at once takes the kept threads and starts only the rest.
    const std::set<std::thread::id> wider = runAtOnce(kJobsAtOnce + 2);
    QCOMPARE(int(wider.size()), kJobsAtOnce + 2);
    for (const std::thread::id &thread : first)
        QVERIFY(wider.count(thread) == 1);
}

void TestKeptThreads::aForkedChildRunsItsJobsOnThreadsOfItsOwn()
{
#ifdef __SANITIZE_THREAD__
    QSKIP("the thread sanitizer ends a forked child of a process with threads as it starts one");
#endif
    QCOMPARE(int(runAtOnce(kJobsAtOnce).size()), kJobsAtOnce); // the parent keeps threads
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0)
        _exit(int(runAtOnce(kJobsAtOnce).size()) == kJobsAtOnce ? 0 : 1);
    // A child that waits on its parent's threads never ends: it is given a minute.
    int status = 0;
    pid_t ended = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while ((ended = waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (ended != child) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    QCOMPARE(ended, child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
}

QTEST_GUILESS_MAIN(TestKeptThreads)
#include "tst_kept_threads.moc"
