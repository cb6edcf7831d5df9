// SPDX-License-Identifier: GPL-3.0-or-later
// Long runs over the student folders as the teacher sees them: the work goes on off the
// GUI thread, so the main window stays alive and takes no input, the progress window comes
// up, and the questions are still asked by the GUI thread in their order.

#include "actions/ProgressWindow.h"
#include "actions/TCOPY_ACTION_DLG.h"
#include "actions/TDEL_ACTION_DLG.h"
#include "app/TCOPY_MAIN.h"
#include "platform/FaultInjection.h"
#include "support/ScriptedModal.h"
#include "support/TestRoom.h"
#include "support/Watchdog.h"
#include "toolkit/GuiThreadRun.h"
#include "util/MSG_BOX.h"
#include "widgets/FileList.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <future>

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

// The teacher's answer in the delete question, given in the dialog on screen.
ScriptedModal::DialogStep answeringDelete(bool yes)
{
    return [yes](QDialog &shown) {
        auto &dialog = static_cast<TDEL_ACTION_DLG &>(shown);
        dialog.show();
        (yes ? dialog.BTN_JA : dialog.BTN_NEIN)->click();
        return dialog.result();
    };
}

// The teacher selects a.txt in the copy dialog on screen and presses the copy button.
ScriptedModal::DialogStep copyingA()
{
    return [](QDialog &shown) {
        auto &dialog = static_cast<TCOPY_ACTION_DLG &>(shown);
        dialog.show();
        FileList *files = dialog.SOURCE_FILELIST;
        const QModelIndex item = files->model()->index(int(files->names().indexOf(QStringLiteral("a.txt"))), 0);
        files->selectionModel()->select(item, QItemSelectionModel::Select);
        dialog.BTN_COPY->click();
        return dialog.result();
    };
}

QWidget *visibleWindowNamed(const QString &name)
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->objectName() == name)
            return window;
    }
    return nullptr;
}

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
    void windowStaysAliveDuringALongRun_data();
    void windowStaysAliveDuringALongRun();
};

void TestStudentFolderRun::cleanup() { platform::setFaultInjector({}); }

void TestStudentFolderRun::questionsAreAskedOnTheGuiThreadInOrder()
{
    ThreadRecordingModal modal;
    modal.messageAnswers = {IDOK, IDCANCEL, IDOK};
    QList<int> answers;
    QThread *workThread = nullptr;

    platform::runOffGuiThread([&] {
        workThread = QThread::currentThread();
        for (const char *text : {"first", "second", "third"})
            answers.append(MSG_BOX(QString::fromLatin1(text), QStringLiteral("caption"), MB_OKCANCEL));
    });

    QVERIFY(workThread != QThread::currentThread());
    QCOMPARE(modal.messageTexts(), (QStringList{"first", "second", "third"}));
    QCOMPARE(answers, (QList<int>{IDOK, IDCANCEL, IDOK}));
    QCOMPARE(modal.threads, (QList<QThread *>(3, QThread::currentThread())));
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
    for (const char *folder : {"room/PC01", "room/PC02", "room/PC03"})
        room.writeFile(QLatin1String(folder) + QStringLiteral("/work.txt"), "work");
    room.writeFile(QStringLiteral("teacher/a.txt"), "A");
    room.writeStandardIni("[TARGET]\nSUBMASK=PC*\n");
    TCOPY_MAIN window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    modal.messages.clear();

    std::atomic<bool> reached = false;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    const platform::FileStep heldStep = copying ? platform::FileStep::ReplaceTarget : platform::FileStep::DeleteFile;
    platform::setFaultInjector([&, released](platform::FileStep step, const QString &) {
        if (step == heldStep && !reached.exchange(true))
            released.wait_for(std::chrono::seconds(20));
        return 0;
    });

    SeenDuringTheRun seen;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (!reached.load())
            return;
        if (!seen.held) {
            seen.held = true;
            for (QWidget *shown : QApplication::topLevelWidgets()) {
                if (shown->isVisible() && shown->inherits("QDialog"))
                    seen.visibleDialogs.append(shown->objectName());
            }
            seen.waitCursor = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        }
        auto *progress = static_cast<ProgressWindow *>(visibleWindowNamed(QStringLiteral("PROGRESS_WINDOW")));
        if (!progress)
            return;
        look.stop();
        seen.count = progress->LAB_PROGRESS_COUNT->text();
        seen.folder = progress->LAB_PROGRESS_FOLDER->text();
        QTest::mouseClick(window.BTN_EXIT, Qt::LeftButton);
        window.close();
        seen.mainWindowStayedOpen = window.isVisible();
        release.set_value();
    });
    look.start(20);
    if (copying) {
        modal.dialogSteps = {answeringDelete(false), copyingA()};
        window.BTN_COPY->click();
    } else {
        modal.dialogSteps = {answeringDelete(true)};
        window.BTN_DEL->click();
    }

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

QTEST_MAIN(TestStudentFolderRun)
#include "tst_student_folder_run.moc"
