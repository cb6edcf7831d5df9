// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The threads that do work side by side, started one way for every run that has them:
// clearing and copying the student folders, the archiver's walk through them, the work
// of a run off the GUI thread. They run on the threads kept from earlier runs where
// these are free (platform/KeptThreads.h). A thread that cannot be had (the process limit
// reached) leaves its share to those that could, down to the run's own thread; how many
// are started at most follows from the open descriptors the process may still have; and
// an exception thrown in the work ends the others and reaches the run's own thread
// instead of ending the program.

#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>

namespace run {

class Workers {
public:
    // `work` is what each worker does; `stopOthers` is called once, from the failing
    // thread, when `work` throws, so that the others come to an end (nothing where there
    // are no others).
    Workers(std::function<void()> work, std::function<void()> stopOthers);
    ~Workers(); // waits for the work of the started threads
    Workers(const Workers &) = delete;
    Workers &operator=(const Workers &) = delete;

    // Starts up to `count` threads running the work; returns how many were started (0 when
    // not even one could be).
    int start(int count);

    // Runs the work on the calling thread as one of the workers.
    void runHere();

    // Waits for the work of every started thread to end, then raises the first exception
    // the work threw, on any of them.
    void finish();

    // As finish(), and calls `meanwhile` on this thread every `interval` until the work
    // of every started thread has ended: the run's own thread tells how far the work has
    // come, and passes a Cancel on, while the others work.
    void finishWatching(std::chrono::milliseconds interval, const std::function<void()> &meanwhile);

    // Waits for the work of every started thread to end.
    void wait();

private:
    void runCarried();
    void oneEnded(); // the work of a started thread has ended

    const std::function<void()> m_work;
    const std::function<void()> m_stopOthers;
    std::mutex m_mutex;
    std::condition_variable m_ended; // a started thread has ended its work
    int m_running = 0;               // started threads whose work has not ended
    std::exception_ptr m_failure;
};

// How many workers that each hold up to `descriptorsEach` open descriptors fit beside
// the descriptors the process holds already, under its limit, with a reserve left for the
// windows and everything else; `wanted` at most, one at least.
int workersWithinDescriptors(int wanted, int descriptorsEach);

} // namespace run
