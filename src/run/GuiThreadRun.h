// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Long work off the GUI thread, with everything the teacher sees still done by the GUI
// thread: the windows keep painting while the work runs, and the questions the work asks
// are asked by the GUI thread while the work waits for the answer. The GUI thread sleeps
// in its event loop until there is something to do: a question to ask, something new to
// show, or the end of the work.

#include <atomic>
#include <functional>
#include <memory>

namespace run {

class Workers;

// Why a run was asked to stop before its end.
enum class Stop {
    None,   // it was not: the work went to its end
    Cancel, // the teacher cancelled it in the progress window
    Quit,   // the session ended, or the program was told to end by a signal
};

class GuiThreadRun {
public:
    // `changed` is called on the GUI thread soon after notifyChanged(), once for several
    // calls in a row, and once more after the work's last call; never after run() has
    // returned.
    explicit GuiThreadRun(std::function<void()> changed = {});
    ~GuiThreadRun();
    GuiThreadRun(const GuiThreadRun &) = delete;
    GuiThreadRun &operator=(const GuiThreadRun &) = delete;

    // Runs `work` on a thread of its own (on the GUI thread when no thread can be started)
    // and returns when it has returned; an exception it threw is raised again here.
    // Questions asked through modal() on the work's thread are shown by the GUI thread,
    // one at a time, and answered back. For the length of the run the windows that were
    // open before it take no input and their controls are disabled, so that no second
    // action starts beside it (see HeldActions.h); a quit meanwhile, or the program's
    // exit (the display lost), stops the run and ends the program once it has cleaned up.
    void run(const std::function<void()> &work);

    // Any thread: something the GUI thread shows has changed.
    void notifyChanged();

    // GUI thread: asks the work to stop. The first reason given counts. The questions
    // the work would still ask are answered Cancel (OK where there is no Cancel) without
    // being shown.
    void requestStop(Stop reason);

    // GUI thread: whether a question the work asked is open now (its event loop runs
    // whatever else comes meanwhile).
    bool questionOpen() const;

    // Any thread: whether the work has been asked to stop, and why.
    bool stopRequested() const { return stop() != Stop::None; }
    Stop stop() const { return m_stop.load(); }

private:
    class Handover;

    // Registered with atexit: the toolkit ends the program with exit() when the
    // connection to the display is lost, from inside the run's event loop; the run going on
    // then stops as at a quit, and the program ends once the work has cleaned up, however
    // long that takes: a copy left unfinished would stay behind in a student's folder.
    static void stopRunUnderwayAtExit();

    std::atomic<Stop> m_stop = Stop::None;
    std::unique_ptr<Handover> m_handover;
    Workers *m_workThread = nullptr; // the work's thread, while run() waits for it
};

} // namespace run
