// SPDX-License-Identifier: GPL-3.0-or-later
// The program's start with its memory kept steady: it starts itself anew once, as the same
// process with the same arguments, without the threads' caches of small blocks, and
// leaves a setting of the administrator's as it is.

#include <QCoreApplication>
#include <QProcess>

#include <QTest>

using namespace Qt::StringLiterals;

class TestSteadyMemory : public QObject {
    Q_OBJECT
private slots:
    void startsWithoutThreadCaches_data();
    void startsWithoutThreadCaches();
};

namespace {

// The sanitizers' allocators stand in for the C library's: its settings do nothing there.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kOwnAllocator = true;
#else
constexpr bool kOwnAllocator = false;
#endif

} // namespace

void TestSteadyMemory::startsWithoutThreadCaches_data()
{
    QTest::addColumn<QString>("tunables"); // "-": not set
    QTest::addColumn<QString>("startedWith");
    QTest::addColumn<QString>("freedBlock");

    QTest::newRow("nothing set") << u"-"_s << u"glibc.malloc.tcache_count=0"_s << u"free"_s;
    QTest::newRow("set empty") << QString() << u"glibc.malloc.tcache_count=0"_s << u"free"_s;
    QTest::newRow("another setting kept")
        << u"glibc.malloc.perturb=0"_s << u"glibc.malloc.perturb=0:glibc.malloc.tcache_count=0"_s << u"free"_s;
    QTest::newRow("the administrator's caches") << u"glibc.malloc.tcache_count=7"_s
                                                << u"glibc.malloc.tcache_count=7"_s << u"cached"_s;
}

void TestSteadyMemory::startsWithoutThreadCaches()
{
    QFETCH(QString, tunables);
    QFETCH(QString, startedWith);
    QFETCH(QString, freedBlock);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(u"GLIBC_TUNABLES"_s);
    if (tunables != u"-")
        environment.insert(u"GLIBC_TUNABLES"_s, tunables);
    QProcess start;
    start.setProcessEnvironment(environment);
    const QStringList arguments{u"two words"_s, QString(), u"--flag"_s};
    start.start(QCoreApplication::applicationDirPath() + u"/steady_memory_start"_s, arguments);
    QVERIFY(start.waitForStarted());
    const qint64 process = start.processId();
    QVERIFY(start.waitForFinished(30000));
    QCOMPARE(start.exitStatus(), QProcess::NormalExit);
    QCOMPARE(start.exitCode(), 0);

    const QStringList told = QString::fromLocal8Bit(start.readAllStandardOutput()).split(u'\n');
    QCOMPARE(told.size(), 5);
    QCOMPARE(told.at(0).toLongLong(), process); // started anew in its own process
    QCOMPARE(told.at(1), arguments.join(u'|'));
    QCOMPARE(told.at(2), startedWith);
    if (!kOwnAllocator)
        QCOMPARE(told.at(3), freedBlock);
}

QTEST_GUILESS_MAIN(TestSteadyMemory)
#include "tst_steady_memory.moc"
