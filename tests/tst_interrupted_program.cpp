// SPDX-License-Identifier: GPL-3.0-or-later
// The program ended from outside, as the end of a session ends it: by a signal from
// another process, or by its display going away. During a run, the run stops as Cancel
// stops it, leaves nothing hidden in the student folders, and the program ends; at its
// start-up, with the language window or a message open, it ends at once. The program runs
// as a process of its own on a private X server.

#include "support/BuildFolders.h"
#include "support/TeacherSteps.h"
#include "support/TestRoom.h"

#include <QFile>
#include <QProcess>
#include <QTest>

#include <csignal>
#include <utility>

namespace {

constexpr int kRoomSize = 40; // far more than a run gets through before it is ended
constexpr int kPatience = 60000;

// An X server of the test's own, on a display number it picks itself.
class XServer {
public:
    XServer()
    {
        m_server.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                                QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                                                QStringLiteral("-screen"), QStringLiteral("0"),
                                                QStringLiteral("800x600x24")});
        while (m_server.waitForReadyRead(kPatience) && !m_server.canReadLine()) {
        }
        const QByteArray number = m_server.readLine().trimmed();
        if (!number.isEmpty())
            m_display = u':' + QString::fromLatin1(number);
    }
    ~XServer() { goAway(); }
    XServer(const XServer &) = delete;
    XServer &operator=(const XServer &) = delete;

    // Empty when the server did not start.
    QString display() const { return m_display; }

    void goAway()
    {
        m_server.kill();
        m_server.waitForFinished(kPatience);
    }

private:
    QProcess m_server;
    QString m_display;
};

bool startedOn(QProcess &program, const QString &display, const QString &driver, const QStringList &arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(builtFile(driver), arguments);
    return program.waitForStarted(kPatience);
}

bool runStartedOn(QProcess &program, const QString &display, const TestRoom &room, bool copying)
{
    return startedOn(program, display, QStringLiteral("interrupted_run"),
                     {room.programPath(), copying ? QStringLiteral("copy") : QStringLiteral("clear")});
}

// Whether the program said `word` on its standard output.
bool said(QProcess &program, const QByteArray &word)
{
    while (program.waitForReadyRead(kPatience)) {
        if (program.readAll().contains(word))
            return true;
    }
    return false;
}

QString studentFolder(int number) { return QStringLiteral("room/PC%1").arg(number, 2, 10, QChar(u'0')); }

} // namespace

class TestInterruptedProgram : public QObject {
    Q_OBJECT
private slots:
    void runStopsAndProgramEnds_data();
    void runStopsAndProgramEnds();
    void startUpEndsAtOnce_data();
    void startUpEndsAtOnce();
};

void TestInterruptedProgram::runStopsAndProgramEnds_data()
{
    QTest::addColumn<bool>("copying");
    QTest::addColumn<int>("signalNumber"); // 0: the display goes away
    QTest::addColumn<int>("exitCode");

    for (const bool copying : {false, true}) {
        const char *action = copying ? "copying" : "clearing";
        QTest::addRow("%s, SIGTERM", action) << copying << SIGTERM << 0;
        QTest::addRow("%s, the display goes away", action) << copying << 0 << 1;
    }
    QTest::newRow("copying, SIGHUP") << true << SIGHUP << 0;
}

void TestInterruptedProgram::runStopsAndProgramEnds()
{
    QFETCH(bool, copying);
    QFETCH(int, signalNumber);
    QFETCH(int, exitCode);
    TestRoom room;
    furnishRoom(room, kRoomSize);
    XServer server;
    QVERIFY2(!server.display().isEmpty(), "Xvfb did not start");
    QProcess program;
    QVERIFY(runStartedOn(program, server.display(), room, copying));
    QVERIFY(said(program, "underway"));

    if (signalNumber != 0)
        QCOMPARE(kill(pid_t(program.processId()), signalNumber), 0);
    else
        server.goAway();

    QVERIFY(program.waitForFinished(kPatience));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), exitCode);
    QCOMPARE(room.everything().filter(QStringLiteral("/.trelvix-")), QStringList());
    int changed = 0;
    for (int number = 1; number <= kRoomSize; ++number) {
        const QString folder = studentFolder(number);
        if (copying && room.exists(folder + QStringLiteral("/a.txt"))) {
            QCOMPARE(room.readFile(folder + QStringLiteral("/a.txt")), QByteArray("A"));
            ++changed;
        }
        changed += !copying && !room.exists(folder + QStringLiteral("/work.txt"));
    }
    QVERIFY2(changed < kRoomSize, qPrintable(QString::number(changed)));
}

void TestInterruptedProgram::startUpEndsAtOnce_data()
{
    QTest::addColumn<bool>("languageWindow"); // else the message that the INI file is missing
    QTest::addColumn<int>("signalNumber");

    const std::pair<int, const char *> signalsFromOutside[]{{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}};
    for (const auto &[signalNumber, signalName] : signalsFromOutside) {
        QTest::addRow("the language window, %s", signalName) << true << signalNumber;
        QTest::addRow("a start-up message, %s", signalName) << false << signalNumber;
    }
}

// The language window, or a message at start-up, is open when the signal comes: nothing
// is to be cleaned up yet, and the program ends at once, as the signal ends a program.
void TestInterruptedProgram::startUpEndsAtOnce()
{
    QFETCH(bool, languageWindow);
    QFETCH(int, signalNumber);
    TestRoom room;
    if (languageWindow) {
        room.writeStandardIni();
        QVERIFY(QFile::copy(sourceFile(QStringLiteral("languages/ENGLISH.MSG")),
                            room.path(QStringLiteral("program/ENGLISH.MSG"))));
    }
    XServer server;
    QVERIFY2(!server.display().isEmpty(), "Xvfb did not start");
    QProcess program;
    QVERIFY(startedOn(program, server.display(), QStringLiteral("interrupted_start"), {room.programPath()}));
    QVERIFY(said(program, "open"));

    QCOMPARE(kill(pid_t(program.processId()), signalNumber), 0);

    QVERIFY(program.waitForFinished(kPatience));
    QCOMPARE(program.exitStatus(), QProcess::CrashExit);
    QCOMPARE(program.exitCode(), signalNumber);
}

QTEST_MAIN(TestInterruptedProgram)
#include "tst_interrupted_program.moc"
