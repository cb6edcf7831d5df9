// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The threads the workers of every run run on (run/Workers.h), kept for the next job once
// their job is done. A teacher's day is many runs of the same kinds: with the same
// threads doing them, each keeps its stack and its heap of the C library, and the runs
// after the first take no memory the first did not. Threads started anew for every run
// would each take the heap of some ended one, and every heap would grow to the largest
// use any of them ever made of it.

#include <functional>

namespace platform {

// Runs `job` on a kept thread: one waiting since its last job, else a new one; then, with
// the thread free again for the next job, `whenFree` tells that the job has ended (so a
// run started right after this one finds the thread free). Returns false when none is
// waiting and no new one can be started (the process limit reached). A forked child
// starts with none: its parent's threads did not come with it.
bool runOnKeptThread(std::function<void()> job, std::function<void()> whenFree);

} // namespace platform
