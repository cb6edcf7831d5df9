// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/TerminationSignals.h"

#include "platform/Wakeup.h"

#include <csignal>
#include <utility>

namespace platform {

namespace {

// Called on the thread that took the requests over; replaced there only.
std::function<void()> received;
// Made once, before the handlers are installed, and kept for the life of the program: a
// signal may come on any thread at any moment, up to the very end.
const Wakeup *requestsWakeup = nullptr;

// A handler may do nothing but a system call: it wakes the event loop, which calls
// `received` there.
void onTerminationSignal(int) { requestsWakeup->wakeFromSignalHandler(); }

} // namespace

void takeOverTerminationRequests(std::function<void()> receivedNow)
{
    received = std::move(receivedNow);
    if (requestsWakeup)
        return;
    auto *wakeup = new Wakeup([] {
        if (received)
            received();
    });
    if (!wakeup->reachableFromSignalHandlers()) {
        delete wakeup;
        return; // the signals keep their default: the program ends at once
    }
    requestsWakeup = wakeup;
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signalNumber, &action, nullptr);
}

} // namespace platform
