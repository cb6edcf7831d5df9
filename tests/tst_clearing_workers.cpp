// SPDX-License-Identifier: GPL-3.0-or-later
// Clearing the student folders of a real room with several workers: what stays, the order
// in which it is named and what is left on disk are those of one worker going through the
// folders in order, also when folders finish out of order, fail, are spared or change
// under the run; and every folder is told begun and finished once, never more than the
// given number of them at a time.

#include "actions/StudentFolderClearing.h"
#include "platform/FaultInjection.h"
#include "platform/NativeName.h"
#include "support/LimitedProcess.h"
#include "support/FolderSwapper.h"
#include "support/TestRoom.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using platform::FileStep;
using namespace std::chrono_literals;

class TestClearingWorkers : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void sameOutcomeAsOneWorker_data();
    void sameOutcomeAsOneWorker();
    void everyFolderToldOnceWithinTheBound_data();
    void everyFolderToldOnceWithinTheBound();
    void failureOfOneWorkerReachesTheCaller();
    void underALimitAsOneWorker_data();
    void underALimitAsOneWorker();
};

namespace {

// The student folders as a search might list them: not in the order of their names.
const QStringList kStudents{QStringLiteral("s03"), QStringLiteral("s01"), QStringLiteral("s06"),
                            QStringLiteral("s02"), QStringLiteral("s05"), QStringLiteral("s04")};

// Six student folders, each with files, a hidden file, two levels of subfolders and a
// hidden subfolder; one holds a link to the teacher's folder. The teacher's folder is
// `home`, which may lie in a student folder.
void furnish(const TestRoom &room, const QString &home)
{
    for (const QString &student : kStudents) {
        for (const char *file : {"a.txt", "b.txt", ".hidden.txt", "sub/c.txt", "sub/deeper/d.txt", ".keep/e.txt"})
            room.writeFile(QStringLiteral("room/%1/%2").arg(student, QLatin1String(file)), "work");
    }
    room.writeFile(home + QStringLiteral("/plan.txt"), "plan");
    QVERIFY(QFile::link(room.path(home), room.path(QStringLiteral("room/s01/teacher"))));
}

QStringList studentFolders(const TestRoom &room)
{
    QStringList folders;
    for (const QString &student : kStudents)
        folders.append(room.path(QStringLiteral("room/") + student));
    return folders;
}

QStringList relativeTo(const TestRoom &room, const QStringList &fullNames)
{
    const QDir top(room.path(QString()));
    QStringList names;
    for (const QString &fullName : fullNames)
        names.append(top.relativeFilePath(fullName));
    return names;
}

QStringList without(QStringList names, const QStringList &prefixes)
{
    names.removeIf([&](const QString &name) {
        return std::any_of(prefixes.cbegin(), prefixes.cend(), [&](const QString &prefix) { return name.startsWith(prefix); });
    });
    return names;
}

// Fails the steps on the given entries (relative to the room; a folder's removal when the
// name ends in "/"; the listing of its folder, which breaks off at the entry, when it
// begins with "~") and slows every step in the first listed student folder down, so
// that the later folders are done before it. A student folder named with ">" becomes a
// link to a folder that is gone, one named with "!" a link a student made to a folder.
void injectFailures(const TestRoom &room, const QStringList &failing)
{
    QStringList failingFiles;
    QStringList failingFolders;
    QStringList breakingEntries;
    for (const QString &name : failing) {
        if (name.startsWith(u'>') || name.startsWith(u'!')) {
            const QString folder = room.path(name.mid(1));
            QVERIFY(QDir(folder).removeRecursively());
            const QString target = name.startsWith(u'>') ? room.path(QStringLiteral("gone")) : room.home();
            QVERIFY(QFile::link(target, folder));
            if (name.startsWith(u'!'))
                QCOMPARE(lchown(QFile::encodeName(folder).constData(), 65534, 65534), 0);
        } else if (name.startsWith(u'~'))
            breakingEntries.append(room.path(name.mid(1)));
        else if (name.endsWith(u'/'))
            failingFolders.append(room.path(name.chopped(1)));
        else
            failingFiles.append(room.path(name));
    }
    const QString slowFolder = room.path(QStringLiteral("room/") + kStudents.first() + u'/');
    platform::setFaultInjector([=](FileStep step, const QString &fullName) {
        if (fullName.startsWith(slowFolder))
            std::this_thread::sleep_for(2ms);
        if (step == FileStep::ListEntry)
            return breakingEntries.contains(fullName) ? EIO : 0;
        const QStringList &failingNames = step == FileStep::RemoveFolder ? failingFolders : failingFiles;
        return failingNames.contains(fullName) ? EBUSY : 0;
    });
}

// What a run leaves: the names told, relative to the room, their count, and the room.
struct Outcome {
    QStringList firstNames;
    qsizetype count = 0;
    QStringList onDisk;
};

Outcome clearRoom(const TestRoom &room, const QString &home, bool withSubfolders, int workers)
{
    const platform::SparedFolders spared(room.root(), {room.path(home)});
    actions::UnwatchedProgress progress;
    const actions::FolderFailures stayed = actions::clearStudentFolders(studentFolders(room), withSubfolders, spared, progress, workers);
    QStringList firstNames = relativeTo(room, stayed.firstNames());
    for (qsizetype index = 0; index < firstNames.size(); ++index)
        firstNames[index] += u' ' + QString::number(stayed.first.at(index).error);
    return {firstNames, stayed.count, room.everything()};
}

// Records what it is told, and how many folders were being worked on at most at once.
// With a goal set, the first removal in each folder waits (a while at most) until that
// many folders are being worked on, so that the workers are seen to overlap.
class RecordingProgress : public actions::RunProgress {
public:
    explicit RecordingProgress(int goal)
        : m_goal(goal)
    {
    }

    void working(const QString &folder) override
    {
        const std::lock_guard lock(m_mutex);
        events.append(QStringLiteral("working ") + folder);
        threads.insert(std::this_thread::get_id());
        mostAtOnce = std::max(mostAtOnce, ++m_active);
        m_changed.notify_all();
    }
    void finished(const QString &folder) override
    {
        const std::lock_guard lock(m_mutex);
        events.append(QStringLiteral("finished ") + folder);
        --m_active;
    }
    void awaitGoal()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, 5s, [this] { return m_active >= m_goal; });
    }

    QStringList events;
    std::set<std::thread::id> threads;
    int mostAtOnce = 0;

private:
    const int m_goal;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_active = 0;
};

} // namespace

void TestClearingWorkers::cleanup() { platform::setFaultInjector({}); }

void TestClearingWorkers::sameOutcomeAsOneWorker_data()
{
    QTest::addColumn<int>("workers");
    QTest::addColumn<bool>("withSubfolders");
    QTest::addColumn<QString>("home");       // the teacher's folder, below the temporary folder
    QTest::addColumn<QStringList>("failing"); // below the temporary folder
    QTest::addColumn<int>("stayedCount");
    QTest::addColumn<bool>("racing"); // s04 swapped for a link to the teacher's folder meanwhile

    const QString teacher = QStringLiteral("teacher");
    // Seven names in four folders: the first five are the slow first folder's, then s01's,
    // then s02's, whatever order the workers finish in.
    const QStringList spread{QStringLiteral("room/s06/a.txt"),          QStringLiteral("room/s02/b.txt"),
                             QStringLiteral("room/s03/sub/deeper/d.txt"), QStringLiteral("room/s01/b.txt"),
                             QStringLiteral("room/s03/a.txt"),          QStringLiteral("room/s02/a.txt"),
                             QStringLiteral("room/s01/sub/c.txt")};
    QTest::newRow("nothing fails, files only") << 8 << false << teacher << QStringList() << 0 << false;
    QTest::newRow("nothing fails, with subfolders") << 8 << true << teacher << QStringList() << 0 << false;
    QTest::newRow("more than five names in several folders") << 8 << true << teacher << spread << 7 << false;
    QTest::newRow("more than five names, files only") << 3 << false << teacher << spread << 5 << false;
    QTest::newRow("a subfolder that will not go")
        << 4 << true << teacher << QStringList{QStringLiteral("room/s05/sub/deeper/"), QStringLiteral("room/s03/b.txt")}
        << 2 << false;
    QTest::newRow("a student folder holding the teacher's folder")
        << 8 << true << QStringLiteral("room/s05/lehrer") << spread << 8 << false;
    QTest::newRow("more workers than folders") << 16 << true << teacher << spread << 7 << false;
    QTest::newRow("a student folder swapped for a link meanwhile") << 8 << true << teacher << spread << 7 << true;
    // A listing that breaks off names its folder, a student folder or one below it, in
    // its place among the others.
    QTest::newRow("listings that broke off")
        << 8 << true << teacher << QStringList{QStringLiteral("room/s06"), QStringLiteral("room/s03/sub")} << 2
        << false;
    QTest::newRow("listings that broke off half-way")
        << 8 << true << teacher << QStringList{QStringLiteral("~room/s06/b.txt"), QStringLiteral("~room/s03/sub/deeper")}
        << 2 << false;
    // A student folder kept elsewhere whose folder is gone, and one behind a student's
    // link: each is named, in its place.
    QTest::newRow("linked student folders that cannot be reached")
        << 8 << true << teacher << QStringList{QStringLiteral(">room/s05"), QStringLiteral("!room/s02")} << 2 << false;
}

void TestClearingWorkers::sameOutcomeAsOneWorker()
{
    QFETCH(int, workers);
    QFETCH(bool, withSubfolders);
    QFETCH(QString, home);
    QFETCH(QStringList, failing);
    QFETCH(int, stayedCount);
    QFETCH(bool, racing);

    Outcome sequential;
    {
        TestRoom room;
        furnish(room, home);
        injectFailures(room, failing);
        sequential = clearRoom(room, home, withSubfolders, 1);
        QCOMPARE(room.readFile(home + QStringLiteral("/plan.txt")), QByteArray("plan"));
    }
    Outcome concurrent;
    {
        TestRoom room;
        furnish(room, home);
        injectFailures(room, failing);
        std::optional<FolderSwapper> swapper;
        if (racing)
            QVERIFY(swapper.emplace(room, QStringLiteral("room/s04")).started());
        concurrent = clearRoom(room, home, withSubfolders, workers);
        swapper.reset();
        QCOMPARE(room.readFile(home + QStringLiteral("/plan.txt")), QByteArray("plan"));
    }

    if (racing) {
        // s04 is cleared or, met as the link, passed over and named; nothing else differs.
        const QStringList s04{QStringLiteral("room/s04"), QStringLiteral("room/.link")};
        QVERIFY(concurrent.count == sequential.count || concurrent.count == sequential.count + 1);
        concurrent.count = sequential.count;
        concurrent.firstNames = without(concurrent.firstNames, s04);
        concurrent.onDisk = without(concurrent.onDisk, s04);
        sequential.onDisk = without(sequential.onDisk, s04);
    }
    QCOMPARE(concurrent.firstNames, sequential.firstNames);
    QCOMPARE(concurrent.count, sequential.count);
    QCOMPARE(concurrent.onDisk, sequential.onDisk);
    QCOMPARE(sequential.count, qsizetype(stayedCount));
}

void TestClearingWorkers::everyFolderToldOnceWithinTheBound_data()
{
    QTest::addColumn<int>("workers");
    QTest::addColumn<int>("mostAtOnce");
    QTest::newRow("one, on the calling thread") << 1 << 1;
    QTest::newRow("three") << 3 << 3;
    QTest::newRow("more than there are folders") << 8 << 6;
}

void TestClearingWorkers::everyFolderToldOnceWithinTheBound()
{
    QFETCH(int, workers);
    QFETCH(int, mostAtOnce);
    TestRoom room;
    furnish(room, QStringLiteral("teacher"));
    RecordingProgress progress(mostAtOnce);
    platform::setFaultInjector([&](FileStep step, const QString &fullName) {
        if (step == FileStep::DeleteFile && fullName.endsWith(QStringLiteral("/a.txt")))
            progress.awaitGoal();
        return 0;
    });

    actions::clearStudentFolders(studentFolders(room), true, platform::SparedFolders(QString(), {room.home()}), progress, workers);
    QCOMPARE(progress.mostAtOnce, mostAtOnce);
    QCOMPARE(progress.events.size(), 2 * kStudents.size());
    for (const QString &folder : studentFolders(room)) {
        const qsizetype begun = progress.events.indexOf(QStringLiteral("working ") + folder);
        QVERIFY2(begun >= 0, qPrintable(folder));
        QVERIFY2(progress.events.indexOf(QStringLiteral("working ") + folder, begun + 1) < 0, qPrintable(folder));
        const qsizetype ended = progress.events.indexOf(QStringLiteral("finished ") + folder);
        QVERIFY2(ended > begun, qPrintable(folder));
    }
    if (workers == 1) {
        QCOMPARE(progress.threads.size(), std::size_t(1));
        QVERIFY(progress.threads.count(std::this_thread::get_id()) == 1);
    }
}

// What a worker cannot go on from (here the progress failing) ends the run and reaches
// the caller as it would from a single worker, instead of ending the program.
void TestClearingWorkers::failureOfOneWorkerReachesTheCaller()
{
    class FailingProgress : public actions::UnwatchedProgress {
    public:
        void working(const QString &folder) override
        {
            if (folder.endsWith(QStringLiteral("/s02")))
                throw std::runtime_error("out of room");
        }
    };
    TestRoom room;
    furnish(room, QStringLiteral("teacher"));
    FailingProgress progress;
    QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                             actions::clearStudentFolders(studentFolders(room), true, platform::SparedFolders(), progress, 4));
    QVERIFY(room.exists(QStringLiteral("room/s02/a.txt")));
}

namespace {

// Eight student folders, each a chain of 80 folders with a file in each: a worker holds
// 65 descriptors at the deepest levels.
void furnishDeep(const TestRoom &room)
{
    for (int student = 1; student <= 8; ++student) {
        QString folder = QStringLiteral("room/pc%1").arg(student);
        for (int level = 0; level < 80; ++level) {
            folder += QStringLiteral("/d");
            room.writeFile(folder + QStringLiteral("/work.txt"), "work");
        }
    }
}

QStringList deepStudentFolders(const TestRoom &room)
{
    QStringList folders;
    for (int student = 1; student <= 8; ++student)
        folders.append(room.path(QStringLiteral("room/pc%1").arg(student)));
    return folders;
}

} // namespace

void TestClearingWorkers::underALimitAsOneWorker_data()
{
    QTest::addColumn<bool>("processLimit"); // else a descriptor limit
    // Eight workers would want 520 descriptors; at 300 they fail to open folders, and
    // what they leave one worker clears.
    QTest::newRow("a descriptor limit") << false;
    // No thread can be started: the calling thread clears every folder.
    QTest::newRow("a process limit") << true;
}

void TestClearingWorkers::underALimitAsOneWorker()
{
    QFETCH(bool, processLimit);
    if (processLimit && kForkedChildCannotTryThreads)
        QSKIP("the thread sanitizer ends the forked child that tries to start a thread");
    QStringList oneWorker;
    {
        TestRoom room;
        furnishDeep(room);
        actions::UnwatchedProgress progress;
        const actions::FolderFailures stayed =
            actions::clearStudentFolders(deepStudentFolders(room), true, platform::SparedFolders(), progress, 1);
        QCOMPARE(stayed.count, 0);
        oneWorker = room.everything();
    }
    TestRoom room;
    furnishDeep(room);
    // Each worker waits a little at each file, so that all of them go deep at once.
    platform::setFaultInjector([](FileStep step, const QString &) {
        if (step == FileStep::DeleteFile)
            std::this_thread::sleep_for(1ms);
        return 0;
    });
    actions::UnwatchedProgress progress;
    if (processLimit) {
        QVERIFY(chmod(room.path(QString()).toLocal8Bit().constData(), 0755) == 0);
        QVERIFY(giveToNobody(room.root()));
        const int stayedCount = exitCodeAsNobodyWithProcessLimit(1, [&] {
            return int(std::min<qsizetype>(
                actions::clearStudentFolders(deepStudentFolders(room), true, platform::SparedFolders(), progress, 8).count, 100));
        });
        QCOMPARE(stayedCount, 0);
    } else {
        const DescriptorLimit limit(300);
        QVERIFY(limit.lowered());
        const actions::FolderFailures stayed =
            actions::clearStudentFolders(deepStudentFolders(room), true, platform::SparedFolders(), progress, 8);
        QCOMPARE(stayed.firstNames(), QStringList());
    }
    QCOMPARE(room.everything(), oneWorker);
}

QTEST_MAIN(TestClearingWorkers)
#include "tst_clearing_workers.moc"
