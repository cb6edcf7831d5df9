// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SIGTERM, SIGINT and SIGHUP (the session or the system ending the program, Ctrl+C in a
// terminal) end the program as the user's quit does, through the event loop: a run going
// on stops as Cancel stops it and cleans up first (HeldActions.h). The handler only
// writes a byte into a socket pair; a notifier on the other end hands it to the event
// loop, where anything may be done.

namespace run {

// Installs the handlers. Call once, after the application object is made.
void quitOnTerminationSignals();

} // namespace run
