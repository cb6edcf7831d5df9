// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/GuiThreadRun.h"

#include "platform/Modal.h"
#include "platform/Wakeup.h"
#include "run/HeldActions.h"
#include "run/Workers.h"

#include <QEventLoop>
#include <QScopeGuard>

#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <utility>

namespace run {

// What the work's thread and the GUI thread share: the question waiting to be asked and
// whether the work has ended, guarded by a standard mutex so that the thread sanitizer
// sees every hand-over. The work's thread wakes the GUI thread (platform/Wakeup.h);
// several wake-ups before it looks count as one, and the GUI thread takes the state as it
// finds it.
class GuiThreadRun::Handover {
public:
    explicit Handover(std::function<void()> changed)
        : m_changed(std::move(changed))
    {
    }
    Handover(const Handover &) = delete;
    Handover &operator=(const Handover &) = delete;

    // Work's thread: has the GUI thread run `question`, and waits until it has.
    void ask(const std::function<void()> &question)
    {
        std::unique_lock lock(m_mutex);
        m_question = &question;
        lock.unlock();
        wake();
        lock.lock();
        m_settled.wait(lock, [&] { return m_question == nullptr || m_abandoned; });
        m_question = nullptr;
    }

    void workEnded()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_ended = true;
        }
        m_settled.notify_all();
        wake();
    }

    // Any thread but the work's, while the GUI thread serves no more (the program is
    // ending): the question waiting, and every later one, is left unasked, so that it keeps
    // the answer it would get once the run is to stop. Waits for the work to end: a work
    // asked to stop ends soon, and what it leaves unfinished it removes on its way out.
    void abandonAndWaitForTheEnd()
    {
        std::unique_lock lock(m_mutex);
        m_abandoned = true;
        m_settled.notify_all();
        m_settled.wait(lock, [&] { return m_ended; });
    }

    // Any thread.
    void wake() { m_wakeup.wake(); }

    // GUI thread: whether a question of the work is open.
    bool asking() const { return m_asking; }

    // GUI thread: runs the work's thread's loop until the work has ended, and shows
    // what changed last.
    void waitForTheEnd()
    {
        QEventLoop loop;
        m_loop = &loop;
        if (!ended())
            loop.exec();
        else if (m_changed)
            m_changed();
        m_loop = nullptr;
    }

private:
    bool ended()
    {
        const std::lock_guard lock(m_mutex);
        return m_ended && !m_question;
    }

    // GUI thread: asks a waiting question, shows what changed, and ends the loop once the
    // work has ended. A question's own event loop may bring the next wake-up in while it
    // is open: that one only shows what changed.
    void serve()
    {
        if (!m_asking)
            askWaitingQuestion();
        // A wake-up left over from the end of the run, served while a closing message is
        // open, shows nothing: what the run showed is put away by then.
        if (m_changed && m_loop)
            m_changed();
        if (m_loop && ended())
            m_loop->quit();
    }

    void askWaitingQuestion()
    {
        const std::function<void()> *question = nullptr;
        {
            const std::lock_guard lock(m_mutex);
            question = m_question;
        }
        if (!question)
            return;
        m_asking = true;
        (*question)();
        m_asking = false;
        {
            const std::lock_guard lock(m_mutex);
            m_question = nullptr;
        }
        m_settled.notify_all();
    }

    const std::function<void()> m_changed;
    QEventLoop *m_loop = nullptr;
    bool m_asking = false; // a question of the work is open

    std::mutex m_mutex;
    std::condition_variable m_settled; // a question was answered or abandoned, or the work ended
    const std::function<void()> *m_question = nullptr;
    bool m_ended = false;
    bool m_abandoned = false;

    platform::Wakeup m_wakeup{[this] { serve(); }}; // last: gone first, and no call back after
};

namespace {

// The Modal of the work's thread: each question is asked by the Modal in force, on the
// GUI thread; once the run is to stop, none is shown any more.
class ForwardingModal : public platform::Modal {
public:
    ForwardingModal(const GuiThreadRun &run, std::function<void(const std::function<void()> &)> ask)
        : m_run(run)
        , m_ask(std::move(ask))
    {
    }

    int messageBox(const QString &text, const QString &caption, int flags) override
    {
        int answer = flags == platform::kOkAndCancel ? platform::kAnsweredCancel : platform::kAnsweredOk;
        if (!m_run.stopRequested())
            m_ask([&] { answer = platform::modal().messageBox(text, caption, flags); });
        return answer;
    }

    QString inputBox(const QString &caption, const QString &prompt, const QString &defaultText) override
    {
        QString answer = defaultText;
        if (!m_run.stopRequested())
            m_ask([&] { answer = platform::modal().inputBox(caption, prompt, defaultText); });
        return answer;
    }

    // A dialog is a widget of the GUI thread: the work cannot have made one.
    int execDialog(QDialog &) override
    {
        Q_ASSERT_X(false, "ForwardingModal", "a dialog made off the GUI thread");
        return 0;
    }

private:
    const GuiThreadRun &m_run;
    const std::function<void(const std::function<void()> &)> m_ask;
};

// The run whose work is going on, on a thread of its own.
std::mutex underwayMutex;
GuiThreadRun *underway = nullptr;

class MarkedUnderway {
public:
    explicit MarkedUnderway(GuiThreadRun *run)
    {
        const std::lock_guard lock(underwayMutex);
        m_outer = std::exchange(underway, run);
    }
    ~MarkedUnderway()
    {
        const std::lock_guard lock(underwayMutex);
        underway = m_outer;
    }
    MarkedUnderway(const MarkedUnderway &) = delete;
    MarkedUnderway &operator=(const MarkedUnderway &) = delete;

private:
    GuiThreadRun *m_outer = nullptr;
};

} // namespace

void GuiThreadRun::stopRunUnderwayAtExit()
{
    const std::lock_guard lock(underwayMutex);
    if (!underway)
        return;
    underway->requestStop(Stop::Quit);
    underway->m_handover->abandonAndWaitForTheEnd();
    underway->m_workThread->wait();
}

GuiThreadRun::GuiThreadRun(std::function<void()> changed)
    : m_handover(std::make_unique<Handover>(std::move(changed)))
{
}

GuiThreadRun::~GuiThreadRun() = default;

void GuiThreadRun::notifyChanged() { m_handover->wake(); }

void GuiThreadRun::requestStop(Stop reason)
{
    Stop none = Stop::None;
    m_stop.compare_exchange_strong(none, reason);
    m_handover->wake();
}

bool GuiThreadRun::questionOpen() const { return m_handover->asking(); }

void GuiThreadRun::run(const std::function<void()> &work)
{
    const HeldActions held([this] { requestStop(Stop::Quit); });
    ForwardingModal forwarding(*this, [this](const std::function<void()> &question) { m_handover->ask(question); });
    Workers workThread(
        [&] {
            const QScopeGuard ended([this] {
                platform::setModalOfThisThread(nullptr); // the thread is kept for other work
                m_handover->workEnded();
            });
            platform::setModalOfThisThread(&forwarding);
            work();
        },
        {});
    if (workThread.start(1) == 0) {
        // No thread to be had: the work runs here, and the windows wait for it.
        work();
        return;
    }
    static const bool stoppedAtExit = std::atexit(stopRunUnderwayAtExit) == 0;
    Q_UNUSED(stoppedAtExit);
    m_workThread = &workThread;
    {
        const MarkedUnderway marked(this);
        m_handover->waitForTheEnd();
    }
    m_workThread = nullptr;
    workThread.finish();
}

} // namespace run
