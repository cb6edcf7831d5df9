// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/GuiThreadRun.h"

#include "platform/Modal.h"
#include "run/HeldActions.h"

#include <QEventLoop>
#include <QSocketNotifier>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <optional>
#include <system_error>
#include <utility>
#include <thread>

#include <sys/eventfd.h>
#include <unistd.h>

namespace run {

// What the work's thread and the GUI thread share: the question waiting to be asked and
// whether the work has ended, guarded by a standard mutex so that the thread sanitizer
// sees every hand-over. The work's thread wakes the GUI thread through an event counter
// the GUI thread's event loop watches; several wake-ups before it looks count as one, and
// the GUI thread takes the state as it finds it.
class GuiThreadRun::Handover {
public:
    explicit Handover(std::function<void()> changed)
        : m_changed(std::move(changed))
        , m_wakeFd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
    {
        if (m_wakeFd < 0)
            return; // no descriptor to be had: the wake-ups go as queued calls
        m_wakeNotifier.emplace(m_wakeFd, QSocketNotifier::Read);
        QObject::connect(&*m_wakeNotifier, &QSocketNotifier::activated, [this] { serve(); });
    }
    ~Handover()
    {
        m_wakeNotifier.reset();
        if (m_wakeFd >= 0)
            close(m_wakeFd);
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
    // the answer it would get once the run is to stop. Waits at most `patience` for the
    // work to end; whether it has.
    bool abandonAndWaitForTheEnd(std::chrono::seconds patience)
    {
        std::unique_lock lock(m_mutex);
        m_abandoned = true;
        m_settled.notify_all();
        return m_settled.wait_for(lock, patience, [&] { return m_ended; });
    }

    // Any thread.
    void wake()
    {
        const std::uint64_t one = 1;
        if (m_wakeFd < 0 || write(m_wakeFd, &one, sizeof one) != sizeof one)
            QMetaObject::invokeMethod(&m_receiver, [this] { serve(); }, Qt::QueuedConnection);
    }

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
        takeWakeUps();
        if (!m_serving) {
            m_serving = true;
            askWaitingQuestion();
            m_serving = false;
        }
        // A wake-up left over from the end of the run, served while a closing message is
        // open, shows nothing: what the run showed is put away by then.
        if (m_changed && m_loop)
            m_changed();
        if (m_loop && ended())
            m_loop->quit();
    }

    // Empties the counter, so that the notifier waits for the next wake-up.
    void takeWakeUps() const
    {
        std::uint64_t wakeUps = 0;
        while (m_wakeFd >= 0 && read(m_wakeFd, &wakeUps, sizeof wakeUps) < 0 && errno == EINTR) {
        }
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
        (*question)();
        {
            const std::lock_guard lock(m_mutex);
            m_question = nullptr;
        }
        m_settled.notify_all();
    }

    const std::function<void()> m_changed;
    const int m_wakeFd; // counts the wake-ups not yet taken
    std::optional<QSocketNotifier> m_wakeNotifier;
    QObject m_receiver; // of the GUI thread: the queued wake-ups are delivered to it
    QEventLoop *m_loop = nullptr;
    bool m_serving = false;

    std::mutex m_mutex;
    std::condition_variable m_settled; // a question was answered or abandoned, or the work ended
    const std::function<void()> *m_question = nullptr;
    bool m_ended = false;
    bool m_abandoned = false;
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

// Long enough for a copy to stop at its next piece and for the folders being cleared to
// be finished; the session that is ending may not wait much longer.
constexpr std::chrono::seconds kPatienceAtExit{30};

} // namespace

void GuiThreadRun::stopRunUnderwayAtExit()
{
    const std::lock_guard lock(underwayMutex);
    if (!underway)
        return;
    underway->requestStop(Stop::Quit);
    if (underway->m_handover->abandonAndWaitForTheEnd(kPatienceAtExit))
        underway->m_worker.join();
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

void GuiThreadRun::run(const std::function<void()> &work)
{
    const HeldActions held([this] { requestStop(Stop::Quit); });
    std::exception_ptr failure;
    ForwardingModal forwarding(*this, [this](const std::function<void()> &question) { m_handover->ask(question); });
    try {
        m_worker = std::thread([&] {
            platform::setModalOfThisThread(&forwarding);
            try {
                work();
            } catch (...) {
                failure = std::current_exception();
            }
            m_handover->workEnded();
        });
    } catch (const std::system_error &) {
        // No thread to be had: the work runs here, and the windows wait for it.
        work();
        return;
    }
    static const bool stoppedAtExit = std::atexit(stopRunUnderwayAtExit) == 0;
    Q_UNUSED(stoppedAtExit);
    {
        const MarkedUnderway marked(this);
        m_handover->waitForTheEnd();
    }
    m_worker.join();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace run
