// SPDX-License-Identifier: GPL-3.0-or-later
// Long runs over the student folders as the teacher sees them: the work goes on off the
// GUI thread, so the main window stays alive and takes no input, the progress window comes
// up, and the questions are still asked by the GUI thread in their order.

#include "actions/CopyRun.h"
#include "actions/ProgressWindow.h"
#include "actions/StudentFolderRun.h"
#include "app/TCOPY_MAIN.h"
#include "platform/FaultInjection.h"
#include "lang/TextCatalogue.h"
#include "run/TerminationSignals.h"
#include "support/LimitedProcess.h"
#include "support/ScriptedModal.h"
#include "support/TeacherSteps.h"
#include "support/TestRoom.h"
#include "support/Watchdog.h"
#include "run/GuiThreadRun.h"
#include "util/MSG_BOX.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <future>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace {

// Records on which thread each question was asked.
class ThreadRecordingModal : public ScriptedModal {
public:
    int messageBox(const QString &text, const QString &caption, int flags) override
    {
        threads.append(QThread::currentThread());
        return ScriptedModal::messageBox(text, caption, flags);
    }
    QList<QThread *> threads;
};

QWidget *visibleWindowNamed(const QString &name)
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->objectName() == name)
            return window;
    }
    return nullptr;
}

// Holds every thread of the run that comes to `step` (a file's deletion, a copy's
// putting in place) until released, so the GUI thread can look and act meanwhile.
class HeldSteps {
public:
    explicit HeldSteps(platform::FileStep heldStep)
    {
        platform::setFaultInjector([this, heldStep, released = m_released](platform::FileStep step, const QString &) {
            if (step == heldStep) {
                m_reached = true;
                released.wait_for(std::chrono::seconds(20));
            }
            return 0;
        });
    }
    ~HeldSteps()
    {
        release();
        platform::setFaultInjector({});
    }
    HeldSteps(const HeldSteps &) = delete;
    HeldSteps &operator=(const HeldSteps &) = delete;

    bool reached() const { return m_reached.load(); }
    void release()
    {
        if (!std::exchange(m_isReleased, true))
            m_release.set_value();
    }

private:
    std::atomic<bool> m_reached = false;
    bool m_isReleased = false;
    std::promise<void> m_release;
    std::shared_future<void> m_released = m_release.get_future().share();
};

// What the GUI thread saw while the run was held at its first file.
struct SeenDuringTheRun {
    bool held = false;
    QStringList visibleDialogs;
    bool waitCursor = false;
    QString count;
    QString folder;
    bool mainWindowStayedOpen = false;
};

} // namespace

class TestStudentFolderRun : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void questionsAreAskedOnTheGuiThreadInOrder();
    void newsIsShownOnlyWhileTheRunLasts();
    void windowStaysAliveDuringALongRun_data();
    void windowStaysAliveDuringALongRun();
    void questionStaysAboveTheProgressWindow();
    void interruptedLikeOneWorker_data();
    void interruptedLikeOneWorker();
    void failureInTheWorkEndsWithAMessage_data();
    void failureInTheWorkEndsWithAMessage();
    void copyUnderAProcessLimit();
};

void TestStudentFolderRun::cleanup() { platform::setFaultInjector({}); }

void TestStudentFolderRun::questionsAreAskedOnTheGuiThreadInOrder()
{
    ThreadRecordingModal modal;
    modal.messageAnswers = {IDOK, IDCANCEL, IDOK};
    QList<int> answers;
    QThread *workThread = nullptr;

    run::GuiThreadRun().run([&] {
        workThread = QThread::currentThread();
        for (const char *text : {"first", "second", "third"})
            answers.append(MSG_BOX(QString::fromLatin1(text), QStringLiteral("caption"), MB_OKCANCEL));
    });

    QVERIFY(workThread != QThread::currentThread());
    QCOMPARE(modal.messageTexts(), (QStringList{"first", "second", "third"}));
    QCOMPARE(answers, (QList<int>{IDOK, IDCANCEL, IDOK}));
    QCOMPARE(modal.threads, (QList<QThread *>(3, QThread::currentThread())));
}

// The work's last news is shown before run() returns; a wake-up that comes later (one
// left over from the run, served while the closing message is open) shows nothing, since
// the run's windows are put away by then.
void TestStudentFolderRun::newsIsShownOnlyWhileTheRunLasts()
{
    QStringList shown;
    QString news;
    std::mutex newsMutex;
    run::GuiThreadRun workRun([&] {
        const std::lock_guard lock(newsMutex);
        shown.append(news);
    });

    workRun.run([&] {
        for (const char *step : {"first", "second", "last"}) {
            {
                const std::lock_guard lock(newsMutex);
                news = QString::fromLatin1(step);
            }
            workRun.notifyChanged();
        }
    });
    QVERIFY(!shown.isEmpty());
    QCOMPARE(shown.last(), QStringLiteral("last"));
    const QStringList shownByTheRun = shown;

    workRun.notifyChanged();
    QCoreApplication::processEvents();
    QTest::qWait(50);
    QCOMPARE(shown, shownByTheRun);
}

void TestStudentFolderRun::windowStaysAliveDuringALongRun_data()
{
    QTest::addColumn<bool>("copying");
    QTest::addColumn<QString>("endMessage");
    QTest::addColumn<QString>("pc02Afterwards");

    QTest::newRow("clearing") << false << "Alle Schülerdaten wurden gelöscht" << "";
    QTest::newRow("copying") << true << "Die ausgewählten Dateien wurden in die Schülerverzeichnisse kopiert."
                             << "a.txt,work.txt";
}

// The run is held at its first file until the GUI thread has looked at the screen: the
// dialog that started it has gone, the wait cursor shows, the progress window has come up
// after its second, and the main window neither closes nor takes a click meanwhile.
void TestStudentFolderRun::windowStaysAliveDuringALongRun()
{
    QFETCH(bool, copying);
    QFETCH(QString, endMessage);
    QFETCH(QString, pc02Afterwards);
    const Watchdog watchdog("the held run");
    TestRoom room;
    ScriptedModal modal;
    furnishRoom(room, 3);
    TCOPY_MAIN window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    modal.messages.clear();

    HeldSteps held(copying ? platform::FileStep::ReplaceTarget : platform::FileStep::DeleteFile);
    SeenDuringTheRun seen;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (!held.reached())
            return;
        if (!seen.held) {
            seen.held = true;
            for (QWidget *shown : QApplication::topLevelWidgets()) {
                if (shown->isVisible() && shown->inherits("QDialog"))
                    seen.visibleDialogs.append(shown->objectName());
            }
            seen.waitCursor = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        }
        auto *progress = static_cast<actions::ProgressWindow *>(visibleWindowNamed(QStringLiteral("PROGRESS_WINDOW")));
        if (!progress)
            return;
        look.stop();
        seen.count = progress->LAB_PROGRESS_COUNT->text();
        seen.folder = progress->LAB_PROGRESS_FOLDER->text();
        QTest::mouseClick(window.BTN_EXIT, Qt::LeftButton);
        window.close();
        seen.mainWindowStayedOpen = window.isVisible();
        held.release();
    });
    look.start(20);
    startAction(window, modal, copying);

    QVERIFY(seen.held);
    QCOMPARE(seen.visibleDialogs, QStringList());
    QVERIFY(seen.waitCursor);
    QVERIFY2(QRegularExpression(QStringLiteral("^Schülerverzeichnisse fertig: [0-2] von 3$")).match(seen.count).hasMatch(),
             qPrintable(seen.count));
    QVERIFY2(QRegularExpression(QStringLiteral("^In Arbeit: PC0[1-3]$")).match(seen.folder).hasMatch(),
             qPrintable(seen.folder));
    QVERIFY(seen.mainWindowStayedOpen);
    QVERIFY(!visibleWindowNamed(QStringLiteral("PROGRESS_WINDOW")));
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    QCOMPARE(modal.messageTexts(), QStringList{endMessage});
    QCOMPARE(QDir(room.path(QStringLiteral("room/PC02"))).entryList(QDir::Files).join(u','), pc02Afterwards);
    QVERIFY(window.isVisible());
}

// The work asks a question at once, and it is still open when the progress window's
// second is over (the toolkit's real message box, whose event loop runs that second's
// timer): the question stays the window on top until it is answered, and the progress
// window comes up only after it.
void TestStudentFolderRun::questionStaysAboveTheProgressWindow()
{
    const Watchdog watchdog("the question in the first second");
    QWidget mainWindow;
    mainWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
    QElapsedTimer sinceStart;
    std::atomic<bool> progressShown = false;
    QWidget *questionSeen = nullptr;
    bool progressSeenOverTheQuestion = false;
    bool questionStayedActive = true;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        QWidget *question = QApplication::activeModalWidget();
        if (question && question->inherits("QMessageBox")) {
            questionSeen = question;
            progressSeenOverTheQuestion |= visibleWindowNamed(QStringLiteral("PROGRESS_WINDOW")) != nullptr;
            // Long past the progress window's second: its timer has fired in the box's loop.
            if (sinceStart.elapsed() > 1500) {
                questionStayedActive = QApplication::activeModalWidget() == question;
                static_cast<QMessageBox *>(question)->accept();
            }
        } else if (questionSeen && visibleWindowNamed(QStringLiteral("PROGRESS_WINDOW"))) {
            progressShown = true;
        }
    });
    look.start(20);
    sinceStart.start();

    const actions::RunOutcome outcome = actions::runOverStudentFolders([&](actions::FolderProgress &progress) {
        progress.setFolderCount(1);
        MSG_BOX(QStringLiteral("Weiter?"), util::kProgramCaption, MB_OK);
        for (int waited = 0; !progressShown && waited < 10000; waited += 10)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    });

    QCOMPARE(outcome.end, actions::RunEnd::Completed);
    QVERIFY(questionSeen);
    QVERIFY(!progressSeenOverTheQuestion);
    QVERIFY(questionStayedActive);
    QVERIFY(progressShown);
}

namespace {

constexpr int kRoomSize = 20; // more student folders than workers: some are not reached

QString studentFolder(int number) { return QStringLiteral("room/PC%1").arg(number, 2, 10, QChar(u'0')); }

// The student folders the run changed: emptied by the clearing, given a.txt by the copy.
int changedFolders(const TestRoom &room, bool copying)
{
    int changed = 0;
    for (int number = 1; number <= kRoomSize; ++number) {
        const QString folder = studentFolder(number);
        changed += copying ? room.exists(folder + QStringLiteral("/a.txt")) : !room.exists(folder + QStringLiteral("/work.txt"));
    }
    return changed;
}

bool pressThroughAccessibility(QWidget *button)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(button);
    if (!accessible || !accessible->actionInterface())
        return false;
    accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    return true;
}

} // namespace

void TestStudentFolderRun::interruptedLikeOneWorker_data()
{
    QTest::addColumn<bool>("copying");
    QTest::addColumn<QString>("interruption");
    QTest::addColumn<bool>("programEnds");

    for (const bool copying : {false, true}) {
        const char *action = copying ? "copying" : "clearing";
        QTest::addRow("%s, Cancel in the progress window", action) << copying << "cancel button" << false;
        QTest::addRow("%s, Escape in the progress window", action) << copying << "escape" << false;
        QTest::addRow("%s, the session quits", action) << copying << "quit" << true;
        QTest::addRow("%s, SIGTERM", action) << copying << "SIGTERM" << true;
    }
    QTest::newRow("clearing, an accessibility press on a main-window button")
        << false << "accessibility press" << false;
}

// Every worker is held at its first file until the GUI thread has interrupted the run
// from the progress window. Cancel ends the run as Cancel at a question would: the folders
// in hand are finished, no other is begun, nothing prepared is left, and the teacher is
// told how far it came. A quit or a signal stops it the same way and then ends the
// program, without a message. A press on a main-window button opens nothing.
void TestStudentFolderRun::interruptedLikeOneWorker()
{
    QFETCH(bool, copying);
    QFETCH(QString, interruption);
    QFETCH(bool, programEnds);
    const Watchdog watchdog("the interrupted run");
    TestRoom room;
    ScriptedModal modal;
    furnishRoom(room, kRoomSize);
    TCOPY_MAIN window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    modal.messages.clear();
    if (interruption == u"SIGTERM")
        run::quitOnTerminationSignals();

    HeldSteps held(copying ? platform::FileStep::ReplaceTarget : platform::FileStep::DeleteFile);
    bool buttonsDisabled = false;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto *progress = static_cast<actions::ProgressWindow *>(visibleWindowNamed(QStringLiteral("PROGRESS_WINDOW")));
        if (!held.reached() || !progress)
            return;
        look.stop();
        buttonsDisabled = !window.BTN_DEL->isEnabled() && !window.BTN_COPY->isEnabled();
        if (interruption == u"cancel button")
            progress->BTN_CANCEL->click();
        else if (interruption == u"escape")
            QTest::keyClick(progress, Qt::Key_Escape);
        else if (interruption == u"quit")
            QCoreApplication::quit();
        else if (interruption == u"SIGTERM")
            kill(getpid(), SIGTERM);
        else if (pressThroughAccessibility(window.BTN_DEL))
            QTest::qWait(300); // a press clicks a moment later
        QTimer::singleShot(50, [&] { held.release(); });
    });
    look.start(20);
    bool actionReturned = false;
    QTimer::singleShot(0, [&] {
        startAction(window, modal, copying);
        actionReturned = true;
        if (!programEnds)
            QCoreApplication::quit();
    });
    QApplication::exec();

    QVERIFY(actionReturned);
    QCOMPARE(modal.dialogsShown, copying ? 2 : 1);
    QVERIFY(buttonsDisabled);
    QVERIFY(window.BTN_DEL->isEnabled());
    const QStringList hidden = room.everything().filter(QStringLiteral("/.trelvix-"));
    QCOMPARE(hidden, QStringList());
    const int changed = changedFolders(room, copying);
    if (programEnds) {
        QCOMPARE(modal.messageTexts(), QStringList());
        QVERIFY2(changed < kRoomSize, qPrintable(QString::number(changed)));
    } else if (interruption == u"accessibility press") {
        QCOMPARE(modal.messageTexts(), QStringList{QStringLiteral("Alle Schülerdaten wurden gelöscht")});
        QCOMPARE(changed, kRoomSize);
    } else {
        QCOMPARE(modal.messageTexts(),
                 QStringList{QStringLiteral("Abgebrochen. Schülerverzeichnisse fertig: %1 von %2").arg(changed).arg(kRoomSize)});
        QVERIFY2(changed < kRoomSize, qPrintable(QString::number(changed)));
    }
}

void TestStudentFolderRun::failureInTheWorkEndsWithAMessage_data()
{
    QTest::addColumn<int>("copyWorkers"); // 0: the work itself throws
    QTest::newRow("in the run's own thread") << 0;
    QTest::newRow("in a copy worker") << 4;
}

// An exception thrown in the work (here: what the progress is told fails) ends the run
// with a message instead of ending the program, and leaves no prepared copy behind.
void TestStudentFolderRun::failureInTheWorkEndsWithAMessage()
{
    QFETCH(int, copyWorkers);
    class FailingProgress : public actions::UnwatchedProgress {
    public:
        void working(const QString &folder) override
        {
            if (folder.endsWith(QStringLiteral("/PC03")))
                throw std::runtime_error("out of room");
        }
    };
    const Watchdog watchdog("the failing run");
    TestRoom room;
    ScriptedModal modal;
    room.writeFile(QStringLiteral("teacher/a.txt"), "A");
    QStringList folders;
    for (int number = 1; number <= 6; ++number) {
        room.makeFolder(studentFolder(number));
        folders.append(room.path(studentFolder(number)));
    }
    const actions::RunOutcome outcome = actions::runOverStudentFolders([&](actions::FolderProgress &) {
        if (copyWorkers == 0)
            throw std::runtime_error("out of room");
        FailingProgress failing;
        actions::copyIntoStudentFolders(room.home(), {QStringLiteral("a.txt")}, folders, failing, copyWorkers);
    });
    QCOMPARE(outcome.end, actions::RunEnd::Failed);
    QCOMPARE(modal.messageTexts().size(), 1);
    QCOMPARE(modal.messageTexts().constFirst().split(u'\r'), (QStringList{GET_TEXT(1523), QStringLiteral("out of room")}));
    QCOMPARE(room.everything().filter(QStringLiteral("/.trelvix-")), QStringList());
}

// No thread can be started: the copy is made on the run's own thread, whole.
void TestStudentFolderRun::copyUnderAProcessLimit()
{
    if (kForkedChildCannotTryThreads)
        QSKIP("the thread sanitizer ends the forked child that tries to start a thread");
    TestRoom room;
    room.writeFile(QStringLiteral("teacher/a.txt"), "A");
    room.writeFile(QStringLiteral("teacher/b.txt"), "B");
    QStringList folders;
    for (int number = 1; number <= 6; ++number) {
        room.makeFolder(studentFolder(number));
        folders.append(room.path(studentFolder(number)));
    }
    QVERIFY(chmod(room.path(QString()).toLocal8Bit().constData(), 0755) == 0);
    QVERIFY(giveToNobody(room.root()) && giveToNobody(room.home()));
    const int exitCode = exitCodeAsNobodyWithProcessLimit(1, [&] {
        actions::UnwatchedProgress progress;
        return actions::copyIntoStudentFolders(room.home(), {QStringLiteral("a.txt"), QStringLiteral("b.txt")}, folders,
                                      progress, 8)
                       .completed
                   ? 0
                   : 1;
    });
    QCOMPARE(exitCode, 0);
    for (int number = 1; number <= 6; ++number)
        QCOMPARE(room.readFile(studentFolder(number) + QStringLiteral("/b.txt")), QByteArray("B"));
    QCOMPARE(room.everything().filter(QStringLiteral("/.trelvix-")), QStringList());
}

QTEST_MAIN(TestStudentFolderRun)
#include "tst_student_folder_run.moc"
