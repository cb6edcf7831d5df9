// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A wake-up for the event loop of the thread that makes it: any other thread, or a signal
// handler, gives it, and that event loop calls back. Several wake-ups given before the
// event loop looks count as one, so the one woken takes the state as it finds it. Giving
// one takes no lock and allocates nothing: it is a counter kept by the system, which the
// event loop watches. Where the system has no counter to give (no descriptor left), the
// wake-ups go as calls queued to the event loop instead.

#include <functional>
#include <memory>

namespace platform {

class Wakeup {
public:
    // `woken` is called on the thread that made the wake-up, from its event loop, after
    // one or more calls of wake(); never after the wake-up is gone.
    explicit Wakeup(std::function<void()> woken);
    ~Wakeup();
    Wakeup(const Wakeup &) = delete;
    Wakeup &operator=(const Wakeup &) = delete;

    // Any thread.
    void wake();

    // Whether wakeFromSignalHandler() reaches the event loop: only the system's counter
    // can be given from a signal handler.
    bool reachableFromSignalHandlers() const;
    // wake() as a signal handler may give it: nothing is done where the wake-up is not
    // reachableFromSignalHandlers().
    void wakeFromSignalHandler() const noexcept;

private:
    class Counter;
    const std::unique_ptr<Counter> m_counter;
};

} // namespace platform
