// SPDX-License-Identifier: GPL-3.0-or-later
// The copy run with workers that prepare copies ahead: on the same room it asks the same
// questions in the same order and leaves the same files as the run that copies one file
// after the other, whatever fails, whatever the teacher answers and while a student works
// in the room.

#include "actions/CopyRun.h"
#include "actions/StudentFolders.h"
#include "config/Configuration.h"
#include "lang/REGISTER_PROGRAM_TEXTS.h"
#include "lang/TextCatalogue.h"
#include "platform/FaultInjection.h"
#include "platform/NativeName.h"
#include "support/RacingProcess.h"
#include "support/ScriptedModal.h"
#include "support/TestRoom.h"
#include "util/MSG_BOX.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using platform::FileStep;
using namespace Qt::StringLiterals;

namespace {

const QStringList kNames{u"a.txt"_s, u"b.txt"_s, u"c.txt"_s};
const QStringList kStudents{u"PC01"_s, u"PC02"_s, u"PC03"_s, u"PC04"_s, u"PC05"_s, u"PC06"_s};

// Where the run fails on its own: PC03's b.txt, PC04's c.txt and PC05's a.txt have no
// write bit. Where faults are injected: see faultAt.
const QStringList kQuestions{u"PC02/c.txt"_s, u"PC03/b.txt"_s, u"PC04/a.txt"_s,
                             u"PC04/c.txt"_s, u"PC05/a.txt"_s, u"PC06/c.txt"_s};

// The teacher's three sheets (b.txt large enough to take a while) and six student
// folders, some with older files of their own.
void makeRoom(const TestRoom &room)
{
    room.writeFile(u"teacher/a.txt"_s, "A");
    room.writeFile(u"teacher/b.txt"_s, QByteArray(400'000, 'B'));
    room.writeFile(u"teacher/c.txt"_s, "C");
    QCOMPARE(chmod(QFile::encodeName(room.path(u"teacher/b.txt"_s)).constData(), 0600), 0);
    for (const QString &student : kStudents)
        room.makeFolder(u"room/"_s + student);
    room.writeFile(u"room/PC01/a.txt"_s, "old");
    QCOMPARE(chmod(QFile::encodeName(room.path(u"room/PC01/a.txt"_s)).constData(), 0666), 0);
    room.writeFile(u"room/PC01/notes.txt"_s, "the student's notes");
    room.writeFile(u"room/PC03/c.txt"_s, "old");
    for (const char *readOnly : {"room/PC03/b.txt", "room/PC04/c.txt", "room/PC05/a.txt"}) {
        room.writeFile(QLatin1String(readOnly), "read-only");
        QCOMPARE(chmod(QFile::encodeName(room.path(QLatin1String(readOnly))).constData(), 0444), 0);
    }
}

// The failure injected on a copy, given as "PCxx/name": the data of PC02's c.txt do not
// fit on the disk, and PC04's a.txt and PC06's c.txt (the very last copy) cannot be
// renamed into place.
int faultAt(FileStep step, const QString &where)
{
    if (step == FileStep::CopyData && where == u"PC02/c.txt")
        return ENOSPC;
    if (step == FileStep::ReplaceTarget && (where == u"PC04/a.txt" || where == u"PC06/c.txt"))
        return EACCES;
    return 0;
}

constexpr uid_t kStudent = 65534;

// "name=content (mode)" for every entry of every student folder, hidden ones too.
QStringList filesIn(const TestRoom &room)
{
    QStringList files;
    for (const QString &student : kStudents) {
        const QDir folder(room.path(u"room/"_s + student));
        for (const QString &name : folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                                    QDir::Name)) {
            if (name.startsWith(u"scratch"))
                continue; // the racing student's own files come and go
            QFile file(folder.filePath(name));
            const QByteArray content = file.open(QIODevice::ReadOnly) ? file.readAll() : "?";
            struct stat status {};
            lstat(QFile::encodeName(file.fileName()).constData(), &status);
            files << student + u'/' + name + u'=' + QString::fromLatin1(content.left(12)) + u'+'
                         + QString::number(content.size()) + u" ("_s + QString::number(status.st_mode & 07777, 8) + u')'
                         + (status.st_uid == kStudent ? u" the student's"_s : QString());
        }
    }
    return files;
}

// A student working in PC02 (making, renaming and removing files of their own) and a
// student who keeps putting a fresh read-only c.txt in PC04, so that it is read-only
// whenever the run looks.
void raceInTheRoom(const TestRoom &room, RacingProcess &racer)
{
    const std::string scratch = platform::toNativeName(room.path(u"room/PC02/scratch"_s)).toStdString();
    const std::string scratchMoved = scratch + "-moved";
    const std::string fresh = platform::toNativeName(room.path(u"room/PC04/scratch-c"_s)).toStdString();
    const std::string readOnly = platform::toNativeName(room.path(u"room/PC04/c.txt"_s)).toStdString();
    racer.start([=] {
        int fd = open(scratch.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0)
            close(fd);
        rename(scratch.c_str(), scratchMoved.c_str());
        unlink(scratchMoved.c_str());
        fd = open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0444);
        if (fd >= 0) {
            if (write(fd, "read-only", 9) == 9)
                rename(fresh.c_str(), readOnly.c_str());
            close(fd);
        }
    });
}

// Faults injected by where they are in the room, told from any thread; it keeps count of
// the copies whose data have begun, so that a question can wait for copies prepared ahead.
class RoomFaults {
public:
    explicit RoomFaults(const TestRoom &room) : m_root(room.root() + u'/')
    {
        platform::setFaultInjector([this](FileStep step, const QString &fullName) {
            const QString where = fullName.mid(m_root.size());
            const std::lock_guard lock(m_mutex);
            if (step == FileStep::CopyData) {
                m_begun.insert(where);
                m_changed.notify_all();
            }
            return faultAt(step, where);
        });
    }
    ~RoomFaults() { platform::setFaultInjector({}); }

    // Waits a little for `more` further copies to have begun, of the 15 whose target is
    // not read-only.
    void awaitCopiesAhead(std::size_t more)
    {
        std::unique_lock lock(m_mutex);
        const std::size_t wanted = std::min<std::size_t>(m_begun.size() + more, 15);
        m_changed.wait_for(lock, std::chrono::seconds(2), [&] { return m_begun.size() >= wanted; });
    }

private:
    const QString m_root;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::set<QString> m_begun;
};

// While the first question is open, students change files whose copies may have been
// prepared ahead: in PC03 one saves a new read-only a.txt and makes c.txt read-only, in
// PC04 one saves a b.txt of their own that only they may read.
void changeFilesPreparedAhead(const TestRoom &room)
{
    QCOMPARE(chmod(QFile::encodeName(room.path(u"room/PC03/c.txt"_s)).constData(), 0444), 0);
    room.writeFile(u"room/PC03/a.txt"_s, "read-only");
    QCOMPARE(chmod(QFile::encodeName(room.path(u"room/PC03/a.txt"_s)).constData(), 0444), 0);
    const QByteArray saved = QFile::encodeName(room.path(u"room/PC04/saved"_s));
    room.writeFile(u"room/PC04/saved"_s, "the student's");
    QCOMPARE(chown(saved.constData(), kStudent, kStudent), 0);
    QCOMPARE(chmod(saved.constData(), 0600), 0);
    QCOMPARE(rename(saved.constData(), QFile::encodeName(room.path(u"room/PC04/b.txt"_s)).constData()), 0);
}

// Answers from the script; before a Cancel it gives the workers time to prepare copies
// beyond the one asked about, which the Cancel must then remove. It may change files in
// the room while the first question is open, once copies ahead have been begun.
class PatientTeacher : public ScriptedModal {
public:
    RoomFaults *faults = nullptr;
    std::function<void()> atFirstQuestion;
    bool askedOnlyByTheCallingThread = true;

    int messageBox(const QString &text, const QString &caption, int flags) override
    {
        if (std::this_thread::get_id() != m_callingThread)
            askedOnlyByTheCallingThread = false;
        if (atFirstQuestion) {
            if (faults)
                faults->awaitCopiesAhead(4);
            std::exchange(atFirstQuestion, {})();
        }
        if (faults && !messageAnswers.isEmpty() && messageAnswers.first() == IDCANCEL)
            faults->awaitCopiesAhead(3);
        return ScriptedModal::messageBox(text, caption, flags);
    }

private:
    const std::thread::id m_callingThread = std::this_thread::get_id();
};

// The folders in the order the progress heard of them, guarded: workers tell it too.
class RecordedProgress : public actions::RunProgress {
public:
    void working(const QString &folder) override
    {
        const std::lock_guard lock(m_mutex);
        if (finishedFolders.contains(folder))
            finishedBeforeBegun = true;
        begunFolders << folder;
    }
    void finished(const QString &folder) override
    {
        const std::lock_guard lock(m_mutex);
        if (!begunFolders.contains(folder))
            finishedBeforeBegun = true;
        finishedFolders << folder;
    }

    QStringList begunFolders;
    QStringList finishedFolders;
    bool finishedBeforeBegun = false;

private:
    std::mutex m_mutex;
};

struct RunResult {
    bool completed = false;
    QStringList questions;
    QStringList files;
    QStringList finished;
    QStringList failed; // "count in folders", then the failed folders with their errors
};

// What else happens in the room while the copy runs.
enum class Scenario {
    Quiet,
    StudentsChangeFiles, // see changeFilesPreparedAhead
    TargetFixed,         // PC04's read-only c.txt is made writable while the first question is open
    UnreachableLinks,    // PC02 is a link to a folder that is gone, PC05 a link a student made
    ListingBreaksOff,    // the search of the room breaks off at its fourth student folder
};

// Makes PC02 a link to a folder that is gone and PC05 a link a student made to the
// teacher's folder: neither is reached, and each of their copies fails.
void linkStudentFoldersAway(const TestRoom &room)
{
    for (const char *student : {"room/PC02", "room/PC05"}) {
        const QString folder = room.path(QLatin1String(student));
        QVERIFY(QDir(folder).removeRecursively());
    }
    QVERIFY(QFile::link(room.path(u"gone"_s), room.path(u"room/PC02"_s)));
    QVERIFY(QFile::link(room.home(), room.path(u"room/PC05"_s)));
    QCOMPARE(lchown(QFile::encodeName(room.path(u"room/PC05"_s)).constData(), kStudent, kStudent), 0);
}

// The student folders as the search of the room finds them, breaking off at the fourth.
QStringList studentFoldersUntilTheListingBreaks(const TestRoom &room)
{
    TARGET_PATH = room.path(u"room"_s);
    SUB_MASK = u"PC*"_s;
    int listed = 0;
    platform::setFaultInjector([&](FileStep step, const QString &fullName) {
        return step == FileStep::ListEntry && QFileInfo(fullName).fileName().startsWith(u"PC") && ++listed == 4 ? EIO
                                                                                                                   : 0;
    });
    const actions::StudentFolderList students = actions::listStudentFolders();
    platform::setFaultInjector({});
    if (!students.listingFailure || students.listingFailure->error != EIO || students.folders.size() != 3)
        qFatal("the search of the room did not break off at its fourth student folder");
    return students.folders;
}

RunResult runCopy(int workers, const QList<int> &answers, bool racing, Scenario scenario = Scenario::Quiet)
{
    TestRoom room;
    REGISTER_BASE_TEXTS();
    REGISTER_PROGRAM_TEXTS();
    makeRoom(room);
    QStringList folders;
    for (const QString &student : kStudents)
        folders << room.path(u"room/"_s + student);
    if (scenario == Scenario::UnreachableLinks)
        linkStudentFoldersAway(room);
    if (scenario == Scenario::ListingBreaksOff)
        folders = studentFoldersUntilTheListingBreaks(room);
    PatientTeacher teacher;
    teacher.messageAnswers = answers;
    RoomFaults faults(room);
    if (workers > 1)
        teacher.faults = &faults;
    if (scenario == Scenario::StudentsChangeFiles)
        teacher.atFirstQuestion = [&room] { changeFilesPreparedAhead(room); };
    if (scenario == Scenario::TargetFixed) {
        teacher.atFirstQuestion = [&room] {
            QCOMPARE(chmod(QFile::encodeName(room.path(u"room/PC04/c.txt"_s)).constData(), 0644), 0);
        };
    }
    RecordedProgress progress;
    RacingProcess racer;
    if (racing)
        raceInTheRoom(room, racer);

    RunResult result;
    const actions::CopyOutcome outcome = actions::copyIntoStudentFolders(room.home(), kNames, folders, progress, workers);
    result.completed = outcome.completed;
    racer.stop();
    result.failed << QString::number(outcome.failed.count) + u" in "_s + QString::number(outcome.failed.folderCount);
    for (const actions::FolderFailure &failed : outcome.failed.folders)
        result.failed << QFileInfo(failed.folder).fileName() + u' ' + QString::number(failed.failure.error);

    for (const AskedMessage &asked : teacher.messages) {
        if (asked.caption != u"Fehler beim Kopieren")
            result.questions << u"wrong caption: "_s + asked.caption;
        if (asked.flags != MB_OKCANCEL)
            result.questions << u"wrong buttons"_s;
        const qsizetype arrow = asked.text.indexOf(u"  ->  ");
        result.questions << QFileInfo(asked.text.mid(arrow + 6)).fileName() + u'/' + asked.text.left(arrow);
    }
    if (!teacher.askedOnlyByTheCallingThread)
        result.questions << u"asked by a worker"_s;
    if (progress.finishedBeforeBegun)
        result.questions << u"a folder finished before it was begun"_s;
    result.files = filesIn(room);
    for (const QString &folder : progress.finishedFolders)
        result.finished << QFileInfo(folder).fileName();
    return result;
}

} // namespace

class TestCopyWorkers : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { umask(022); }
    void sameAsOneCopyAfterTheOther_data();
    void sameAsOneCopyAfterTheOther();
    void targetChangedWhileAskedIsJudgedAgain();
    void sameFailuresAsOneCopyAfterTheOther_data();
    void sameFailuresAsOneCopyAfterTheOther();
    void nearlyFullShare_data();
    void nearlyFullShare();
};

void TestCopyWorkers::sameAsOneCopyAfterTheOther_data()
{
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<bool>("racing");
    QTest::addColumn<int>("questionsAsked");
    QTest::addColumn<int>("foldersFinished");
    QTest::addColumn<QStringList>("inPlaceAhead"); // what the workers may have put in place beyond one worker

    QTest::newRow("OK to every question") << QList<int>() << false << 6 << 6 << QStringList();
    QTest::newRow("OK to every question while students work") << QList<int>() << true << 6 << 6 << QStringList();
    QTest::newRow("Cancel at the first question") << QList<int>{IDCANCEL} << false << 1 << 1 << QStringList();
    // The one case in which the workers differ (CopyRun.h): PC04's a.txt was prepared and
    // fails only as it is put in place, and b.txt, prepared after it, may be in place by
    // then; c.txt, read-only, holds everything after it back.
    QTest::newRow("Cancel at a middle question while students work")
        << QList<int>{IDOK, IDOK, IDCANCEL} << true << 3 << 3 << QStringList{u"PC04/b.txt=BBBBBBBBBBBB+400000 (600)"_s};
    QTest::newRow("Cancel at the last question")
        << QList<int>{IDOK, IDOK, IDOK, IDOK, IDOK, IDCANCEL} << false << 6 << 5 << QStringList();
}

void TestCopyWorkers::sameAsOneCopyAfterTheOther()
{
    QFETCH(QList<int>, answers);
    QFETCH(bool, racing);
    QFETCH(int, questionsAsked);
    QFETCH(int, foldersFinished);
    QFETCH(QStringList, inPlaceAhead);
    const bool cancelled = answers.contains(IDCANCEL);

    const RunResult alone = runCopy(1, answers, racing);
    const RunResult together = runCopy(4, answers, racing);

    QCOMPARE(alone.questions, kQuestions.first(questionsAsked));
    QCOMPARE(alone.completed, !cancelled);
    QCOMPARE(together.questions, alone.questions);
    QCOMPARE(together.completed, alone.completed);
    QStringList togetherFiles = together.files;
    for (const QString &ahead : inPlaceAhead) {
        QVERIFY2(!alone.files.contains(ahead), qPrintable(ahead));
        togetherFiles.removeOne(ahead);
    }
    QCOMPARE(togetherFiles, alone.files);
    QCOMPARE(together.finished, alone.finished);
    for (const QString &file : together.files)
        QVERIFY2(!file.contains(u"/.trelvix-"), qPrintable(file));
    // The reference run itself: PC01's older a.txt was replaced and kept its mode, and
    // the run went as far as the answers let it.
    QVERIFY(alone.files.contains(u"PC01/a.txt=A+1 (666)"_s));
    QCOMPARE(alone.finished, kStudents.first(foldersFinished));
    QCOMPARE(alone.files.contains(u"PC06/a.txt=A+1 (644)"_s), foldersFinished >= 5);
}

// Files whose copies were prepared ahead change while the first question is open: the
// read-only a.txt and c.txt in PC03 are asked about, a new b.txt in PC04 stays its
// student's.
void TestCopyWorkers::targetChangedWhileAskedIsJudgedAgain()
{
    const RunResult alone = runCopy(1, {}, false, Scenario::StudentsChangeFiles);
    const RunResult together = runCopy(4, {}, false, Scenario::StudentsChangeFiles);

    QStringList questions = kQuestions;
    questions.insert(1, u"PC03/a.txt"_s);
    questions.insert(3, u"PC03/c.txt"_s);
    QCOMPARE(alone.questions, questions);
    QVERIFY(alone.files.contains(u"PC04/b.txt=BBBBBBBBBBBB+400000 (600) the student's"_s));
    QCOMPARE(together.questions, alone.questions);
    QCOMPARE(together.files, alone.files);
}

void TestCopyWorkers::sameFailuresAsOneCopyAfterTheOther_data()
{
    QTest::addColumn<int>("scenario");
    QTest::addColumn<QStringList>("questions");
    QTest::addColumn<QStringList>("failed");

    // PC04's c.txt, whose copy was prepared ahead and failed, is made writable while the
    // first question is open: at its turn it is copied, and not asked about.
    QStringList fixed = kQuestions;
    fixed.removeOne(u"PC04/c.txt"_s);
    QTest::newRow("a target fixed while the first question is open")
        << int(Scenario::TargetFixed) << fixed
        << QStringList{u"5 in 5"_s, u"PC02 28"_s, u"PC03 13"_s, u"PC04 13"_s, u"PC05 13"_s, u"PC06 13"_s};
    // Every copy into PC02 (its folder gone: ENOENT) and PC05 (a student's link: ELOOP)
    // fails and is asked about; the faults injected there are never reached.
    QTest::newRow("linked student folders that cannot be reached")
        << int(Scenario::UnreachableLinks)
        << QStringList{u"PC02/a.txt"_s, u"PC02/b.txt"_s, u"PC02/c.txt"_s, u"PC03/b.txt"_s, u"PC04/a.txt"_s,
                       u"PC04/c.txt"_s, u"PC05/a.txt"_s, u"PC05/b.txt"_s, u"PC05/c.txt"_s, u"PC06/c.txt"_s}
        << QStringList{u"10 in 5"_s, u"PC02 2"_s, u"PC03 13"_s, u"PC04 13"_s, u"PC05 40"_s, u"PC06 13"_s};
    // Only the folders found before the search broke off get copies; the questions are
    // theirs (see the test).
    QTest::newRow("a search of the room that breaks off") << int(Scenario::ListingBreaksOff) << QStringList()
                                                        << QStringList();
}

// What fails, what is asked and what lands is the same for the workers as for one worker.
void TestCopyWorkers::sameFailuresAsOneCopyAfterTheOther()
{
    QFETCH(int, scenario);
    QFETCH(QStringList, questions);
    QFETCH(QStringList, failed);

    const RunResult alone = runCopy(1, {}, false, Scenario(scenario));
    const RunResult together = runCopy(4, {}, false, Scenario(scenario));

    if (Scenario(scenario) == Scenario::ListingBreaksOff) {
        // Three folders were found, in the order of the search; the others are as they were.
        QCOMPARE(alone.finished.size(), 3);
        for (const QString &question : kQuestions) {
            if (alone.finished.contains(question.section(u'/', 0, 0)))
                questions << question;
        }
        for (const QString &student : kStudents) {
            if (!alone.finished.contains(student))
                QVERIFY2(!alone.files.contains(student + u"/b.txt=BBBBBBBBBBBB+400000 (600)"_s), qPrintable(student));
        }
        QCOMPARE(alone.failed.first(), QStringLiteral("%1 in %2").arg(questions.size()).arg(alone.failed.size() - 1));
    } else {
        QCOMPARE(alone.failed, failed);
    }
    QCOMPARE(alone.completed, true);
    QCOMPARE(alone.questions.size(), questions.size());
    QCOMPARE(QSet<QString>(alone.questions.cbegin(), alone.questions.cend()),
             QSet<QString>(questions.cbegin(), questions.cend()));
    QCOMPARE(together.questions, alone.questions);
    QCOMPARE(together.files, alone.files);
    QCOMPARE(together.finished, alone.finished);
    QCOMPARE(together.failed, alone.failed);
}

void TestCopyWorkers::nearlyFullShare_data()
{
    QTest::addColumn<int>("roomKiB"); // free beside the students' older sheets
    QTest::addColumn<int>("questions");

    QTest::newRow("room for one more sheet") << 600 << 0;
    QTest::newRow("room for no sheet") << 100 << 12;
}

// Four student folders on a share that has room for one more 400 KiB sheet beside their
// three older ones: one worker replaces sheet after sheet, each freeing the room the next
// needs, and the workers, whose copies prepared ahead fill the share, must do the same.
void TestCopyWorkers::nearlyFullShare()
{
    QFETCH(int, roomKiB);
    QFETCH(int, questions);
    REGISTER_BASE_TEXTS();
    REGISTER_PROGRAM_TEXTS();
    const QStringList students{u"PC01"_s, u"PC02"_s, u"PC03"_s, u"PC04"_s};
    constexpr int kSheetKiB = 400;
    QTemporaryDir base;
    const QString teacher = base.filePath(u"teacher"_s);
    const QString share = base.filePath(u"share"_s);
    QVERIFY(QDir().mkpath(teacher) && QDir().mkpath(share));
    for (const QString &name : kNames) {
        QFile sheet(teacher + u'/' + name);
        QVERIFY(sheet.open(QIODevice::WriteOnly));
        sheet.write(QByteArray(kSheetKiB * 1024, name.at(0).toLatin1()));
    }
    const QByteArray size = "size=" + QByteArray::number(students.size() * kNames.size() * kSheetKiB + roomKiB) + "k";
    QVERIFY2(mount("tmpfs", QFile::encodeName(share).constData(), "tmpfs", 0, size.constData()) == 0, strerror(errno));
    const auto unmount = qScopeGuard([&] { umount2(QFile::encodeName(share).constData(), MNT_DETACH); });

    const auto run = [&](int workers) {
        QStringList folders;
        for (const QString &student : students) {
            const QString folder = share + u'/' + student;
            QDir(folder).removeRecursively();
            QDir().mkpath(folder);
            for (const QString &name : kNames) {
                QFile old(folder + u'/' + name);
                if (!old.open(QIODevice::WriteOnly) || old.write(QByteArray(kSheetKiB * 1024, 'o')) != kSheetKiB * 1024)
                    qFatal("the share is too small for the older sheets");
            }
            folders << folder;
        }
        ScriptedModal teacherAnswers;
        RecordedProgress progress;
        const bool completed = actions::copyIntoStudentFolders(teacher, kNames, folders, progress, workers).completed;
        QStringList result{completed ? u"completed"_s : u"cancelled"_s};
        for (const AskedMessage &asked : teacherAnswers.messages)
            result << asked.text;
        for (const QString &folder : folders) {
            for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
                QFile file(folder + u'/' + name);
                file.open(QIODevice::ReadOnly);
                result << QFileInfo(folder).fileName() + u'/' + name + u'=' + QString::fromLatin1(file.read(1))
                              + u'+' + QString::number(file.size());
            }
        }
        return result;
    };
    const QStringList alone = run(1);
    const QStringList together = run(4);

    QCOMPARE(alone.size(), 1 + questions + 12);
    QCOMPARE(alone.filter(u"=o+"_s).size(), questions);
    QCOMPARE(together, alone);
}

QTEST_MAIN(TestCopyWorkers)
#include "tst_copy_workers.moc"
