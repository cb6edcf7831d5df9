// SPDX-License-Identifier: GPL-3.0-or-later
// The operating system's process starter: what it reports, that each argument reaches
// the program whole, and how a started program's end is told.

#include "platform/ProcessStarter.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <csignal>
#include <pthread.h>
#include <QTest>

using namespace Qt::StringLiterals;

class TestProcessStarter : public QObject {
    Q_OBJECT
private slots:
    void startFailsWithoutAProgram_data();
    void startFailsWithoutAProgram();
    void argumentsReachTheProgramWhole();
    void endIsToldThroughTheEventLoop_data();
    void endIsToldThroughTheEventLoop();
};

namespace {

// Waits for `program` in the event loop, counting the turns of a timer meanwhile.
struct WaitedEnd {
    int exitStatus = -2;
    int timerTurns = 0;
};

WaitedEnd waitInEventLoop(platform::StartedProgram &program)
{
    WaitedEnd end;
    QEventLoop loop;
    QTimer turns;
    QObject::connect(&turns, &QTimer::timeout, [&] { ++end.timerTurns; });
    turns.start(10);
    program.whenEnded([&](int status) {
        end.exitStatus = status;
        loop.quit();
    });
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    loop.exec();
    return end;
}

} // namespace

void TestProcessStarter::startFailsWithoutAProgram_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: no file at all
    QTest::addColumn<QFile::Permissions>("permissions");

    const QFile::Permissions readWrite = QFile::ReadOwner | QFile::WriteOwner;
    QTest::newRow("missing") << QByteArray() << readWrite;
    QTest::newRow("not executable") << QByteArray("#!/bin/sh\nexit 0\n") << readWrite;
    QTest::newRow("executable, but no program") << QByteArray("\x01\x02\x03 garbage") << (readWrite | QFile::ExeOwner);
}

void TestProcessStarter::startFailsWithoutAProgram()
{
    QFETCH(QByteArray, content);
    QFETCH(QFile::Permissions, permissions);
    QTemporaryDir folder;
    const QString program = folder.filePath(u"archiver"_s);
    if (!content.isEmpty()) {
        QFile file(program);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        QVERIFY(file.setPermissions(permissions));
    }

    QVERIFY(!platform::systemProcessStarter().start(program, {u"-a"_s}));
}

void TestProcessStarter::argumentsReachTheProgramWhole()
{
    QTemporaryDir folder;
    const QString name = u"klasse 5; touch pwned $(id)"_s;

    const auto started = platform::systemProcessStarter().start(u"/usr/bin/touch"_s, {folder.filePath(name)});
    QVERIFY(started);

    QCOMPARE(waitInEventLoop(*started).exitStatus, 0);
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{name});
}

void TestProcessStarter::endIsToldThroughTheEventLoop_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("exitStatus");

    QTest::newRow("success") << u"sleep 0.3; exit 0"_s << 0;
    QTest::newRow("failure") << u"sleep 0.3; exit 1"_s << 1;
    QTest::newRow("some missing") << u"sleep 0.3; exit 3"_s << 3;
    QTest::newRow("ended by a signal") << u"sleep 0.3; kill -KILL $$"_s << platform::kEndedBySignal;
    // The started program gets the signals as a fresh program has them, though this one
    // blocks SIGTERM.
    QTest::newRow("ends on SIGTERM") << u"sleep 0.3; kill -TERM $$; sleep 5; exit 0"_s << platform::kEndedBySignal;
}

// The program is waited for without blocking: the event loop keeps turning meanwhile.
void TestProcessStarter::endIsToldThroughTheEventLoop()
{
    QFETCH(QString, script);
    QFETCH(int, exitStatus);
    sigset_t term;
    sigemptyset(&term);
    sigaddset(&term, SIGTERM);
    sigset_t before;
    pthread_sigmask(SIG_BLOCK, &term, &before);
    const auto started = platform::systemProcessStarter().start(u"/bin/sh"_s, {u"-c"_s, script});
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    QVERIFY(started);

    const WaitedEnd end = waitInEventLoop(*started);

    QCOMPARE(end.exitStatus, exitStatus);
    QVERIFY2(end.timerTurns >= 5, qPrintable(QString::number(end.timerTurns)));
}

QTEST_MAIN(TestProcessStarter)
#include "tst_process_starter.moc"
