// SPDX-License-Identifier: GPL-3.0-or-later
// The archiver's progress window, run in this process on a real room: what it says while
// another run writes into the same archive, and its Cancel button.

#include "platform/FileLock.h"
#include "support/TestRoom.h"
#include "zip/ArchiveWriter.h"
#include "zip/ZipReporter.h"
#include "zip/ZipRun.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Watches the windows while a run goes on: calls `onProgress` with the progress window's
// text each time the run lets the window repaint, and answers the closing message box,
// keeping its text.
class WindowWatch {
public:
    explicit WindowWatch(std::function<void(QProgressDialog &)> onProgress) : m_onProgress(std::move(onProgress))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { look(); });
        m_timer.start(0);
    }

    QString closingMessage;

private:
    void look()
    {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            closingMessage = box->text();
            box->accept();
            return;
        }
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *progress = qobject_cast<QProgressDialog *>(widget); progress && progress->isVisible())
                m_onProgress(*progress);
        }
    }

    std::function<void(QProgressDialog &)> m_onProgress;
    QTimer m_timer;
};

void clickCancel(QProgressDialog &progress)
{
    const auto buttons = progress.findChildren<QPushButton *>();
    QCOMPARE(buttons.size(), 1);
    QCOMPARE(buttons.first()->text(), u"Cancel"_s);
    QTest::mouseClick(buttons.first(), Qt::LeftButton);
}

QStringList teacherFolder(const TestRoom &room)
{
    return QDir(room.home()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// A room with enough work that writing it takes several steps, and an earlier archive.
struct CollectRoom {
    TestRoom room;
    QString archive = room.path(u"teacher/k.zip"_s);
    QByteArray earlier;

    CollectRoom()
    {
        room.writeFile(u"room/PC01/alt.doc"_s, "alt");
        const ZipRequest first{archive, {room.root() + u"/*.doc"_s}, true};
        QCOMPARE(runZip(first, *makeConsoleReporter()), kZipWritten);
        earlier = room.readFile(u"teacher/k.zip"_s);
        const QByteArray content(256 * 1024, 'w');
        for (int file = 0; file < 200; ++file)
            room.writeFile(u"room/PC%1/arbeit%2.txt"_s.arg(file % 20).arg(file), content);
    }

    ZipRequest request() const { return {archive, {room.root() + u"/*.txt"_s}, true}; }
};

} // namespace

class TestArchiverWindow : public QObject {
    Q_OBJECT
private slots:
    void secondRunWaitsAndSaysSo();
    void cancelLeavesTheArchiveAsItWas_data();
    void cancelLeavesTheArchiveAsItWas();
};

// While another run holds the archive, the window says that it waits; once the other run
// is done, this one goes on and adds its files.
void TestArchiverWindow::secondRunWaitsAndSaysSo()
{
    CollectRoom room;
    auto otherRun = std::make_unique<platform::FileLock>(archiveLockFile(room.archive));
    QCOMPARE(otherRun->tryTake(), platform::FileLock::Attempt::Taken);
    QString shownWhileWaiting;
    const WindowWatch watch([&](QProgressDialog &progress) {
        if (otherRun && progress.labelText().startsWith(u"Waiting"_s)) {
            shownWhileWaiting = progress.labelText();
            otherRun.reset();
        }
    });

    const int status = runZip(room.request(), *makeWindowReporter());

    QCOMPARE(shownWhileWaiting, u"Waiting until another collection into %1 is finished …"_s.arg(room.archive));
    QCOMPARE(status, kZipWritten);
    QCOMPARE(watch.closingMessage, u"200 files from 20 folders collected in %1."_s.arg(room.archive));
    QCOMPARE(teacherFolder(room.room), QStringList{u"k.zip"_s});
}

void TestArchiverWindow::cancelLeavesTheArchiveAsItWas_data()
{
    QTest::addColumn<QString>("stage"); // the window's text when Cancel is clicked begins so

    QTest::newRow("while waiting") << u"Waiting"_s;
    QTest::newRow("while looking for files") << u"Looking"_s;
    QTest::newRow("while writing") << u"Writing"_s;
}

void TestArchiverWindow::cancelLeavesTheArchiveAsItWas()
{
    QFETCH(QString, stage);
    CollectRoom room;
    auto otherRun = std::make_unique<platform::FileLock>(archiveLockFile(room.archive));
    if (stage == u"Waiting"_s)
        QCOMPARE(otherRun->tryTake(), platform::FileLock::Attempt::Taken);
    else
        otherRun.reset();
    bool clicked = false;
    const WindowWatch watch([&](QProgressDialog &progress) {
        if (!clicked && progress.labelText().startsWith(stage)) {
            clicked = true;
            clickCancel(progress);
        }
    });

    const int status = runZip(room.request(), *makeWindowReporter());
    otherRun.reset();

    QVERIFY(clicked);
    QCOMPARE(status, kZipFailed);
    QCOMPARE(watch.closingMessage, u"Cancelled.\nThe archive %1 stays as it was."_s.arg(room.archive));
    QCOMPARE(room.room.readFile(u"teacher/k.zip"_s), room.earlier);
    QCOMPARE(teacherFolder(room.room), QStringList{u"k.zip"_s});
}

QTEST_MAIN(TestArchiverWindow)
#include "tst_archiver_window.moc"
