// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Long work off the GUI thread, with everything the teacher sees still done by the GUI
// thread: the windows keep painting while the work runs, and the questions the work asks
// are asked by the GUI thread while the work waits for the answer.

#include <functional>

namespace platform {

// Runs `work` on a thread of its own and returns when it has returned. Meanwhile the GUI
// thread goes on with its events and calls `tick` about every 50 ms. Questions asked
// through modal() on the work's thread are shown by the GUI thread, one at a time, and
// answered back. The user's input reaches only a window shown modally meanwhile (such a
// question): the windows that were there before the run neither take clicks and keys nor
// close until it has ended.
void runOffGuiThread(const std::function<void()> &work, const std::function<void()> &tick = {});

} // namespace platform
