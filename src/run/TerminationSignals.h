// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SIGTERM, SIGINT and SIGHUP (the session or the system ending the program, Ctrl+C in a
// terminal) end the program as the user's quit does, through the event loop: a run going
// on stops as Cancel stops it and cleans up first (HeldActions.h). Before they are taken
// over (the program's start-up: the language window, the start-up messages) they end the
// program at once, as they do where the system cannot hand them to the event loop
// (platform/TerminationSignals.h).

namespace run {

// From now on, the signals quit the application. Call once the start-up is over, when
// the application's event loop is about to run: a quit before it would go unheard.
void quitOnTerminationSignals();

} // namespace run
