// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The requests from outside to end the program: SIGTERM, SIGINT and SIGHUP (the session
// or the system ending it, Ctrl+C in a terminal). Until they are taken over, each ends the
// program at once, as the system ends it. Taken over, each becomes a call from the event
// loop, where anything may be done.

#include <functional>

namespace platform {

// From now on, each request to end the program calls `received` on the calling thread,
// from its event loop; several in a row may come as one call. Where the system cannot
// hand them over, they keep ending the program at once. A later call replaces `received`.
void takeOverTerminationRequests(std::function<void()> received);

} // namespace platform
