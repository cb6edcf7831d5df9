// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/GuiThreadRun.h"

#include "platform/Modal.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace platform {

namespace {

// The user's input while a run goes on: it reaches the window shown modally (a question
// the run asks) and nothing else. Without this, the main window's buttons would start a
// second action beside the running one, and closing the main window would end the
// program's event loops under the run.
class InputDuringRun : public QObject {
protected:
    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        if (!isInput(event->type()) || !receiver->isWidgetType())
            return false;
        const QWidget *modalWindow = QApplication::activeModalWidget();
        const QWidget *window = static_cast<QWidget *>(receiver)->window();
        if (modalWindow && window == modalWindow)
            return false;
        event->ignore(); // a close that is ignored leaves the window open
        return true;
    }

private:
    static bool isInput(QEvent::Type type)
    {
        switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TabletPress:
        case QEvent::Close:
            return true;
        default:
            return false;
        }
    }
};

// What the work's thread and the GUI thread share: the question waiting to be asked and
// whether the work has ended. Guarded by a standard mutex, so that the thread sanitizer
// sees every hand-over.
class Handover {
public:
    // Work's thread: has the GUI thread run `question`, and waits until it has.
    void ask(const std::function<void()> &question)
    {
        std::unique_lock lock(m_mutex);
        m_question = &question;
        m_asked.wait(lock, [&] { return m_question == nullptr; });
    }

    void workEnded()
    {
        const std::lock_guard lock(m_mutex);
        m_ended = true;
    }

    // GUI thread: asks a waiting question; true once the work has ended and nothing is
    // left to ask.
    bool serve()
    {
        const std::function<void()> *question = nullptr;
        {
            const std::lock_guard lock(m_mutex);
            if (!m_question)
                return m_ended;
            question = m_question;
        }
        (*question)();
        {
            const std::lock_guard lock(m_mutex);
            m_question = nullptr;
        }
        m_asked.notify_all();
        return false;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_asked;
    const std::function<void()> *m_question = nullptr;
    bool m_ended = false;
};

// The Modal of the work's thread: each question is asked by the Modal in force, on the
// GUI thread.
class ForwardingModal : public Modal {
public:
    explicit ForwardingModal(Handover &handover)
        : m_handover(handover)
    {
    }

    int messageBox(const QString &text, const QString &caption, int flags) override
    {
        int answer = 0;
        m_handover.ask([&] { answer = modal().messageBox(text, caption, flags); });
        return answer;
    }

    QString inputBox(const QString &caption, const QString &prompt, const QString &defaultText) override
    {
        QString answer;
        m_handover.ask([&] { answer = modal().inputBox(caption, prompt, defaultText); });
        return answer;
    }

    // A dialog is a widget of the GUI thread: the work cannot have made one.
    int execDialog(QDialog &) override
    {
        Q_ASSERT_X(false, "ForwardingModal", "a dialog made off the GUI thread");
        return 0;
    }

private:
    Handover &m_handover;
};

} // namespace

void runOffGuiThread(const std::function<void()> &work, const std::function<void()> &tick)
{
    Handover handover;
    ForwardingModal forwarding(handover);
    std::thread worker([&] {
        setModalOfThisThread(&forwarding);
        work();
        handover.workEnded();
    });

    InputDuringRun inputGuard;
    QCoreApplication::instance()->installEventFilter(&inputGuard);
    QEventLoop loop;
    QTimer timer;
    bool serving = false; // a question is open: its own event loop also runs this timer
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        if (serving)
            return;
        serving = true;
        const bool ended = handover.serve();
        serving = false;
        if (tick)
            tick();
        if (ended)
            loop.quit();
    });
    timer.start(50);
    loop.exec();
    QCoreApplication::instance()->removeEventFilter(&inputGuard);
    worker.join();
}

} // namespace platform
