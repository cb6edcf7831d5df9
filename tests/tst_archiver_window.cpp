// SPDX-License-Identifier: GPL-3.0-or-later
// The archiver's windows, run in this process on a real room: what the progress window
// says while another run writes into the same archive, its Cancel button, and the window
// the teacher chooses in what goes back.

#include "platform/FaultInjection.h"
#include "platform/FolderLock.h"
#include "support/ArchiveEntries.h"
#include "support/TestRoom.h"
#include "zip/ArchiveWriter.h"
#include "zip/HandBackCommand.h"
#include "zip/HandBackWindow.h"
#include "zip/ZipReporter.h"
#include "zip/ZipRun.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QProgressBar>
#include <QProgressDialog>
#include <QStyle>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <atomic>
#include <cmath>
#include <chrono>
#include <functional>
#include <future>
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
        const archiver::ZipRequest first{archive, {room.root() + u"/*.doc"_s}, true};
        QCOMPARE(archiver::runZip(first, *archiver::makeConsoleReporter()), archiver::kZipWritten);
        earlier = room.readFile(u"teacher/k.zip"_s);
        const QByteArray content(256 * 1024, 'w');
        for (int file = 0; file < 200; ++file)
            room.writeFile(u"room/PC%1/arbeit%2.txt"_s.arg(file % 20).arg(file), content);
    }

    archiver::ZipRequest request() const { return {archive, {room.root() + u"/*.txt"_s}, true}; }
};

// The contrast of two colours as the accessibility guidelines define it.
double contrast(const QColor &one, const QColor &other)
{
    const auto luminance = [](const QColor &colour) {
        const auto linear = [](double value) {
            return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
    };
    const double a = luminance(one) + 0.05;
    const double b = luminance(other) + 0.05;
    return a > b ? a / b : b / a;
}

QPalette paletteWith(const QColor &highlight, const QColor &highlightedText, const QColor &text, const QColor &base)
{
    QPalette palette = QApplication::style()->standardPalette();
    palette.setColor(QPalette::Highlight, highlight);
    palette.setColor(QPalette::HighlightedText, highlightedText);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Base, base);
    return palette;
}

} // namespace

class TestArchiverWindow : public QObject {
    Q_OBJECT
private slots:
    void secondRunWaitsAndSaysSo();
    void cleanup();
    void progressBarIsNamedAndReadable_data();
    void progressBarIsNamedAndReadable();
    void cancelActsAtOnce_data();
    void cancelActsAtOnce();
    void handBackWindowHandsBackTheChosen_data();
    void handBackWindowHandsBackTheChosen();
    void cancelStopsTheHandBackWhole();
};

// While another run holds the archive, the window says that it waits; once the other run
// is done, this one goes on and adds its files.
void TestArchiverWindow::secondRunWaitsAndSaysSo()
{
    CollectRoom room;
    auto otherRun = std::make_unique<platform::FolderLock>(room.room.home());
    QCOMPARE(otherRun->tryTake(), platform::FolderLock::Attempt::Taken);
    QString shownWhileWaiting;
    const WindowWatch watch([&](QProgressDialog &progress) {
        if (otherRun && progress.labelText().startsWith(u"Waiting"_s)) {
            shownWhileWaiting = progress.labelText();
            otherRun.reset();
        }
    });

    const int status = archiver::runZip(room.request(), *archiver::makeWindowReporter(room.request()));

    QCOMPARE(shownWhileWaiting, u"Waiting until another collection into %1 is finished …"_s.arg(room.archive));
    QCOMPARE(status, archiver::kZipWritten);
    QCOMPARE(watch.closingMessage, u"200 files from 20 folders collected in %1."_s.arg(room.archive));
    QCOMPARE(teacherFolder(room.room), QStringList{u"k.zip"_s});
}

void TestArchiverWindow::cleanup()
{
    platform::setFaultInjector({});
    QApplication::setPalette(QApplication::style()->standardPalette());
}

void TestArchiverWindow::progressBarIsNamedAndReadable_data()
{
    QTest::addColumn<QPalette>("desktop");

    QTest::newRow("the style's own colours") << QApplication::style()->standardPalette();
    QTest::newRow("white on light blue") << paletteWith(u"#3daee9"_s, Qt::white, Qt::black, Qt::white);
    QTest::newRow("dark on dark, grey on grey")
        << paletteWith(u"#203040"_s, u"#101010"_s, u"#808080"_s, u"#606060"_s);
}

// A screen reader hears what the bar stands for, and the percentage drawn on it can be
// read on the filled part (drawn from a lighter shade of the highlight to the highlight)
// and on the empty part, whatever colours the desktop gives.
void TestArchiverWindow::progressBarIsNamedAndReadable()
{
    QFETCH(QPalette, desktop);
    QApplication::setPalette(desktop);
    CollectRoom room;

    const std::unique_ptr<archiver::ZipReporter> reporter = archiver::makeWindowReporter(room.request());

    QProgressBar *bar = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QProgressDialog *>(widget))
            bar = widget->findChild<QProgressBar *>();
    }
    QVERIFY(bar);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(bar);
    QVERIFY(accessible);
    QCOMPARE(accessible->text(QAccessible::Name),
             u"Collecting %1/*.txt into %2"_s.arg(room.room.root(), room.archive));
    QVERIFY(bar->isTextVisible());
    const QPalette colours = bar->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        const QColor fill = colours.color(group, QPalette::Highlight);
        const QColor onFill = colours.color(group, QPalette::HighlightedText);
        QCOMPARE_GE(contrast(onFill, fill), 4.5);
        QCOMPARE_GE(contrast(onFill, fill.lighter(120)), 4.5);
        QCOMPARE_GE(contrast(colours.color(group, QPalette::Text), colours.color(group, QPalette::Base)), 4.5);
    }
}

void TestArchiverWindow::cancelActsAtOnce_data()
{
    QTest::addColumn<QString>("stage"); // the window's text when Cancel is clicked begins so
    QTest::addColumn<int>("heldStep");  // the step the run is held in meanwhile, or -1
    QTest::addColumn<bool>("escape");   // Cancel by the Esc key rather than the button

    QTest::newRow("while waiting") << u"Waiting"_s << -1 << false;
    QTest::newRow("while looking for files") << u"Looking"_s << int(platform::FileStep::ListFolder) << false;
    QTest::newRow("while looking for files, Esc") << u"Looking"_s << int(platform::FileStep::ListFolder) << true;
    QTest::newRow("while writing") << u"Writing"_s << int(platform::FileStep::ReadData) << false;
}

// The run is held in the middle of a step, as on a share that does not answer: the window
// still shows where the run is and takes Cancel, and once the step is over the run reads
// no further folder or file. The archive stays as it was.
void TestArchiverWindow::cancelActsAtOnce()
{
    QFETCH(QString, stage);
    QFETCH(int, heldStep);
    QFETCH(bool, escape);
    CollectRoom room;
    auto otherRun = std::make_unique<platform::FolderLock>(room.room.home());
    if (heldStep < 0)
        QCOMPARE(otherRun->tryTake(), platform::FolderLock::Attempt::Taken);
    std::atomic<bool> held = false;
    std::atomic<int> stepsAfterCancel = 0;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    platform::setFaultInjector([&, released](platform::FileStep step, const QString &) {
        if (int(step) != heldStep)
            return 0;
        if (!held.exchange(true))
            released.wait_for(std::chrono::seconds(20));
        else
            ++stepsAfterCancel;
        return 0;
    });
    bool clicked = false;
    const WindowWatch watch([&](QProgressDialog &progress) {
        if (clicked || !progress.labelText().startsWith(stage) || (heldStep >= 0 && !held))
            return;
        clicked = true;
        if (escape) {
            // The teacher presses Esc in the window that has the keyboard; offscreen, the
            // window is given it here rather than when the platform gets round to it.
            QApplication::setActiveWindow(&progress);
            QTest::keyClick(&progress, Qt::Key_Escape);
        } else {
            clickCancel(progress);
        }
        if (heldStep >= 0)
            release.set_value();
    });

    const int status = archiver::runZip(room.request(), *archiver::makeWindowReporter(room.request()));
    otherRun.reset();

    QVERIFY(clicked);
    QCOMPARE(stepsAfterCancel.load(), 0);
    QCOMPARE(status, archiver::kZipCancelled);
    QCOMPARE(watch.closingMessage, u"Cancelled.\nThe archive %1 stays as it was."_s.arg(room.archive));
    QCOMPARE(room.room.readFile(u"teacher/k.zip"_s), room.earlier);
    QCOMPARE(teacherFolder(room.room), QStringList{u"k.zip"_s});
}

void TestArchiverWindow::handBackWindowHandsBackTheChosen_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("a"); // PC01/a.doc afterwards
    QTest::addColumn<QString>("message");

    QTest::newRow("hand back") << u"handBackButton"_s << int(archiver::kZipWritten) << QByteArray("A korrigiert")
                               << u"1 file handed back into 1 student folder in @ROOT@."_s;
    QTest::newRow("cancel") << u"cancelButton"_s << int(archiver::kZipCancelled) << QByteArray("a") << QString();
}

// Started from the desktop on an archive: the room is the INI file's, the window lists the
// students' folders with their files, and only what stays checked goes back.
void TestArchiverWindow::handBackWindowHandsBackTheChosen()
{
    QFETCH(QString, button);
    QFETCH(int, status);
    QFETCH(QByteArray, a);
    QFETCH(QString, message);
    TestRoom room;
    room.writeStandardIni();
    room.writeFile(u"room/PC01/a.doc"_s, "a");
    room.writeFile(u"room/PC01/b.doc"_s, "b");
    room.writeFile(u"room/PC02/c.doc"_s, "c");
    const QString archive = room.path(u"teacher/k.zip"_s);
    const qint64 later = QDateTime::currentSecsSinceEpoch() + 60;
    QVERIFY(changeArchive(archive, {{"PC01/a.doc", "A korrigiert", later},
                                    {"PC01/b.doc", "B korrigiert", later},
                                    {"PC02/c.doc", "C korrigiert", later}}));

    // The teacher takes PC02 and b.doc out, and presses the button.
    QStringList listed;
    QTimer chooser;
    QObject::connect(&chooser, &QTimer::timeout, [&] {
        auto *window = qobject_cast<archiver::HandBackWindow *>(QApplication::activeModalWidget());
        if (!window)
            return;
        chooser.stop();
        for (QTreeWidgetItemIterator item(window->tree()); *item; ++item)
            listed.append((*item)->text(0));
        QTreeWidget *tree = window->tree();
        tree->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
        tree->topLevelItem(0)->child(1)->setCheckState(0, Qt::Unchecked);
        QCOMPARE(tree->topLevelItem(0)->checkState(0), Qt::PartiallyChecked);
        QTest::mouseClick(window->findChild<QPushButton *>(button), Qt::LeftButton);
    });
    chooser.start(0);
    WindowWatch watch([](QProgressDialog &) {});

    QCOMPARE(archiver::runHandBackCommand({archive, QString(), {}, false}, true), status);

    QCOMPARE(listed, (QStringList{u"PC01"_s, u"a.doc"_s, u"b.doc"_s, u"PC02"_s, u"c.doc"_s}));
    QCOMPARE(watch.closingMessage, QString(message).replace(u"@ROOT@"_s, room.root()));
    QCOMPARE(room.readFile(u"room/PC01/a.doc"_s), a);
    QCOMPARE(room.readFile(u"room/PC01/b.doc"_s), "b");
    QCOMPARE(room.readFile(u"room/PC02/c.doc"_s), "c");
}

// Cancel while a file is being made stops the hand-back: that file is not put in place,
// no other is begun, and nothing half-written is left.
void TestArchiverWindow::cancelStopsTheHandBackWhole()
{
    TestRoom room;
    room.makeFolder(u"room/PC01"_s);
    const QString archive = room.path(u"teacher/k.zip"_s);
    std::vector<ArchiveChange> entries;
    for (int entry = 0; entry < 200; ++entry)
        entries.push_back({"PC01/arbeit" + QByteArray::number(entry) + ".doc", "korrigiert"});
    QVERIFY(changeArchive(archive, entries));
    std::atomic<bool> held = false;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    platform::setFaultInjector([&, released](platform::FileStep step, const QString &) {
        if (step == platform::FileStep::MakeUnnamedFile && !held.exchange(true))
            released.wait_for(std::chrono::seconds(20));
        return 0;
    });
    bool clicked = false;
    const WindowWatch watch([&](QProgressDialog &progress) {
        if (clicked || !progress.labelText().startsWith(u"Handing"_s) || !held)
            return;
        clicked = true;
        clickCancel(progress);
        release.set_value();
    });

    const archiver::HandBackRequest request{archive, room.root(), {}, false};
    const int status = archiver::runHandBack(request, room.root(), *archiver::makeWindowReporter(request, room.root()));

    QVERIFY(clicked);
    QCOMPARE(status, archiver::kZipCancelled);
    QVERIFY2(watch.closingMessage.startsWith(u"Cancelled.\n"_s), qPrintable(watch.closingMessage));
    const QStringList written = QDir(room.root() + u"/PC01"_s).entryList(QDir::AllEntries | QDir::Hidden
                                                                         | QDir::NoDotAndDotDot);
    QVERIFY(written.size() < 200);
    for (const QString &name : written)
        QVERIFY2(!name.startsWith(u".trelvix-"_s), qPrintable(name));
}

QTEST_MAIN(TestArchiverWindow)
#include "tst_archiver_window.moc"
