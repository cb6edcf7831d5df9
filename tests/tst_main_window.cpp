// SPDX-License-Identifier: GPL-3.0-or-later
// The main window offscreen: captions, title, layout, focus and the collect button.

#include "app/TCOPY_MAIN.h"
#include "support/BuildFolders.h"
#include "support/ScriptedModal.h"
#include "support/TestRoom.h"

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

namespace {

// The one version of the project, as CMakeLists.txt states it.
QString projectVersion()
{
    // A file that cannot be opened gives a text in brackets, not an empty string, so the title
    // comparison fails with the reason in its output.
    QFile projectFile(sourceFile(QStringLiteral("CMakeLists.txt")));
    if (!projectFile.open(QIODevice::ReadOnly))
        return QStringLiteral("(no CMakeLists.txt)");
    // Capture 1 takes the digits and dots: "project(trelvix VERSION 1.2.3" gives "1.2.3". Without
    // a match it is empty.
    const QRegularExpression project(QStringLiteral(R"(project\(trelvix\s+VERSION\s+([0-9.]+))"));
    return project.match(QString::fromUtf8(projectFile.readAll())).captured(1);
}

// The title with the built-in texts: text 1500, " v " and the project's version.
QString germanTitle() { return QStringLiteral("Kopierprogramm für Schülerdaten v ") + projectVersion(); }

} // namespace

// Builds the real main window on top of a prepared room and checks what the user would see and
// press. Constructing TCOPY_MAIN runs the whole start-up, so each test sets up the room, the INI
// file and the ScriptedModal that records messages before the window. The state to check is then
// read from the window's public controls, terminationRequested() and the recorded messages.
class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void captionsTitleAndLayout();
    void focusAndTabOrder();
    void collectButtonFollowsTheArchiver_data();
    void collectButtonFollowsTheArchiver();
    void failedStartUpRequestsTermination();
    void exitButtonClosesTheWindow();
};

void TestMainWindow::captionsTitleAndLayout()
{
    TestRoom room;
    ScriptedModal modal;
    room.writeStandardIni();
    TCOPY_MAIN window;

    // An empty version would let a title ending in "v " pass the next comparison, so it is ruled
    // out first.
    QVERIFY(!projectVersion().isEmpty());
    QCOMPARE(window.windowTitle(), germanTitle());
    QCOMPARE(window.BTN_COPY->text(), QStringLiteral("&Kopiere eine oder mehrere Dateien auf alle Schülerarbeitsplätze"));
    QCOMPARE(window.BTN_DEL->text(), QStringLiteral("&Lösche alle Daten in den Arbeitsverzeichnissen der Schüler"));
    QCOMPARE(window.BTN_EINSAMMELN->text(), QStringLiteral("&Sammle Schülerarbeiten ein"));
    QCOMPARE(window.BTN_AUSTEILEN->text(), QStringLiteral("&Teile Schülerarbeiten aus"));
    QCOMPARE(window.BTN_EXIT->text(), QStringLiteral("E&nde"));
    QCOMPARE(window.LAB_ACTION->text(), QStringLiteral("Was wollen Sie tun?"));
    QVERIFY(!window.LAB_COPYRIGHT->text().isEmpty());
    QVERIFY(window.LAB_ACTION->font().bold());
    QCOMPARE(window.LAB_ACTION->alignment(), Qt::AlignCenter);
    QVERIFY(window.GroupBox1->title().isEmpty());

    QCOMPARE(window.size(), QSize(569, 408));
    // The font is set in pixels, matching a layout in pixels; a font set in points would report -1
    // here.
    QCOMPARE(window.font().pixelSize(), 11);
    QCOMPARE(window.BTN_COPY->parentWidget(), window.GroupBox1);

    // The controls keep their places when the window is resized.
    window.resize(800, 600);
    // 432 + 120 leaves 17 pixels to the right edge of the 569 wide window; at 800 wide the button
    // still starts at 432.
    QCOMPARE(window.BTN_EXIT->geometry(), QRect(432, 368, 120, 25));
}

void TestMainWindow::focusAndTabOrder()
{
    TestRoom room;
    ScriptedModal modal;
    // The program's own path serves as archiver. Without one the collect button is disabled, and
    // Tab would skip it.
    room.writeStandardIni("[ZIP]\nPROG=" + room.programPath().toUtf8() + "\n");
    room.writeFile(QStringLiteral("program/trelvix"));
    TCOPY_MAIN window;
    window.show();
    window.activateWindow();
    // Only an active window has a focus widget; without this wait the key clicks below could go to
    // a null pointer.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QCOMPARE(QApplication::focusWidget(), window.BTN_EXIT);

    // Focus starts on the exit button, the end of the chain, so the first Tab wraps round to
    // BTN_DEL and the fifth returns to BTN_EXIT.
    const QList<QWidget *> expectedOrder{window.BTN_DEL, window.BTN_COPY, window.BTN_EINSAMMELN,
                                         window.BTN_AUSTEILEN, window.BTN_EXIT};
    for (QWidget *expected : expectedOrder) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), expected);
    }

    // Enter on the focused exit button ends the program.
    QTest::keyClick(window.BTN_EXIT, Qt::Key_Return);
    QVERIFY(!window.isVisible());
}

void TestMainWindow::collectButtonFollowsTheArchiver_data()
{
    QTest::addColumn<bool>("archiverThere");
    QTest::addColumn<int>("messageCount");
    QTest::newRow("archiver found") << true << 0;
    QTest::newRow("no archiver configured") << false << 2;
}

void TestMainWindow::collectButtonFollowsTheArchiver()
{
    QFETCH(bool, archiverThere);
    QFETCH(int, messageCount);
    TestRoom room;
    ScriptedModal modal;
    // The file exists in both rows, so only the INI entry decides whether an archiver is found.
    room.writeFile(QStringLiteral("program/trelvix"));
    room.writeStandardIni(archiverThere ? "[ZIP]\nPROG=" + room.programPath().toUtf8() + "\n" : QByteArray());
    TCOPY_MAIN window;
    // A missing archiver costs the collect button but does not end the program.
    QVERIFY(!window.terminationRequested());
    QCOMPARE(modal.messages.size(), messageCount);
    QCOMPARE(window.BTN_EINSAMMELN->isEnabled(), archiverThere);
    QVERIFY(window.BTN_AUSTEILEN->isEnabled());
    QVERIFY(window.BTN_COPY->isEnabled());
}

void TestMainWindow::failedStartUpRequestsTermination()
{
    TestRoom room;
    ScriptedModal modal;
    TCOPY_MAIN window; // no INI file
    QVERIFY(window.terminationRequested());
    // One message for the INI file and one for the student folders, which cannot be known without
    // it.
    QCOMPARE(modal.messages.size(), 2);
    // Start-up ran to its end all the same.
    QCOMPARE(window.windowTitle(), germanTitle());
    QCOMPARE(window.BTN_EXIT->text(), QStringLiteral("E&nde"));
}

void TestMainWindow::exitButtonClosesTheWindow()
{
    TestRoom room;
    ScriptedModal modal;
    room.writeStandardIni();
    TCOPY_MAIN window;
    window.show();
    window.BTN_EXIT->click();
    QVERIFY(!window.isVisible());
}

QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
