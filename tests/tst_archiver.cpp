// SPDX-License-Identifier: GPL-3.0-or-later
// The bundled archiver run for real: first with the very arguments a collect starts it
// with, then on its own for what a run keeps, replaces, skips and refuses.

#include "actions/TCOLLECT_ACTION_DLG.h"
#include "app/TCOPY_MAIN.h"
#include "platform/FolderLock.h"
#include "platform/NativeName.h"
#include "platform/RoomLock.h"
#include "support/ArchiveEntries.h"
#include "support/BuildFolders.h"
#include "support/RacingProcess.h"
#include "support/RecordingStarter.h"
#include "support/ScriptedModal.h"
#include "support/SharedSuppressions.h"
#include "support/StudentFolderWays.h"
#include "support/TestRoom.h"

#include <QFile>
#include <QFileDialog>
#include <QProcess>
#include <QPushButton>
#include <QDeadlineTimer>
#include <QDirIterator>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTest>
#include <QThread>

#include <zip.h>

#include <csignal>
#include <memory>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const QString kArchiver = builtFile(QStringLiteral("trelvix-zip"));

struct ArchiverRun {
    int exitCode = -1;
    QString message; // standard error
    QString output;  // standard output
};

// The archiver speaks the desktop's language; unless a test says otherwise, German.
ArchiverRun runProgram(const QString &program, const QStringList &arguments, const QString &workingFolder = QString(),
                       const QString &language = u"de_DE.UTF-8"_s)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    for (const QString &name : {u"LANGUAGE"_s, u"LC_ALL"_s, u"LC_MESSAGES"_s})
        environment.remove(name);
    environment.insert(u"LANG"_s, language);
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(workingFolder);
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardError()).trimmed(),
            QString::fromUtf8(process.readAllStandardOutput()).trimmed()};
}

ArchiverRun runArchiver(const QStringList &arguments, const QString &workingFolder = QString(),
                        const QString &language = u"de_DE.UTF-8"_s)
{
    return runProgram(kArchiver, arguments, workingFolder, language);
}

// Access rights bind an ordinary account only. As root (as in CI) the archiver runs as
// "nobody", from a copy in the room, with the room opened up to that account and the
// teacher's folder writable by it.
ArchiverRun runArchiverAsOrdinaryAccount(const TestRoom &room, const QStringList &arguments)
{
    if (::geteuid() != 0)
        return runArchiver(arguments);
    const QString copy = room.path(u"program/trelvix-zip"_s);
    room.makeFolder(u"program"_s);
    if (!QFile::copy(kArchiver, copy))
        return {};
    const auto open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                      | QFile::ReadOther | QFile::ExeOther;
    QFile::setPermissions(copy, open);
    QFile::setPermissions(room.path(QString()), open);
    QFile::setPermissions(room.home(), open | QFile::WriteGroup | QFile::WriteOther);
    const SharedSuppressions suppressions(room.programFolder());
    return runProgram(u"setpriv"_s, QStringList{u"--reuid=65534"_s, u"--regid=65534"_s, u"--clear-groups"_s, copy}
                                        + arguments);
}

// Two teachers' accounts in one group, each with the usual umask 022: the teacher's
// folder is theirs to share (group-writable, new files keep its group), and each runs a
// copy of the archiver from the room. An account of -1 is the test's own.
constexpr gid_t kTeachersGroup = 65534;
constexpr uid_t kFirstTeacher = 65534;
constexpr uid_t kSecondTeacher = 65533;

QString shareTeacherFolder(const TestRoom &room)
{
    const QString copy = room.path(u"program/trelvix-zip"_s);
    room.makeFolder(u"program"_s);
    if (!QFile::exists(copy) && !QFile::copy(kArchiver, copy))
        return {};
    for (const QString &folder : {room.path(QString()), room.path(u"program"_s), copy})
        ::chmod(platform::toNativeName(folder).constData(), 0755);
    const QByteArray home = platform::toNativeName(room.home());
    if (::chown(home.constData(), 0, kTeachersGroup) != 0 || ::chmod(home.constData(), 02775) != 0)
        return {};
    return copy;
}

// The program and arguments that start the archiver as `account`.
std::pair<QString, QStringList> archiverAs(const TestRoom &room, int account, const QStringList &arguments)
{
    if (account < 0)
        return {kArchiver, arguments};
    return {u"setpriv"_s, QStringList{u"--reuid=%1"_s.arg(account), u"--regid=%1"_s.arg(kTeachersGroup),
                                      u"--clear-groups"_s, u"sh"_s, u"-c"_s, u"umask 022 && exec \"$0\" \"$@\""_s,
                                      room.path(u"program/trelvix-zip"_s)}
                              + arguments};
}

void startArchiverAs(QProcess &process, const TestRoom &room, int account, const QStringList &arguments)
{
    const SharedSuppressions suppressions(room.programFolder());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    process.setProcessEnvironment(environment);
    const auto [program, programArguments] = archiverAs(room, account, arguments);
    process.start(program, programArguments);
}

// A file whose name is not UTF-8, as a Windows client may leave it on the share. Qt
// cannot name it, so it is made and removed here byte for byte.
class Latin1NamedFile {
public:
    static inline const QByteArray entryName = "PC03/\xfc" "bung.doc";

    explicit Latin1NamedFile(const TestRoom &room)
        : m_path(platform::toNativeName(room.root()) + '/' + entryName)
    {
        room.makeFolder(u"room/PC03"_s);
        const int fd = ::open(m_path.constData(), O_WRONLY | O_CREAT, 0644);
        QVERIFY(fd >= 0);
        ::close(fd);
    }
    ~Latin1NamedFile() { ::unlink(m_path.constData()); }

private:
    QByteArray m_path;
};

// Two students' folders with work in them and in a subfolder, a file in the root, and
// what must stay out: hidden files and folders, a link to the teacher's own files, a
// name that only begins like the mask.
void layOutRoom(const TestRoom &room)
{
    room.writeFile(u"room/liste.doc"_s, "Liste");
    room.writeFile(u"room/PC01/aufsatz.doc"_s, "Aufsatz");
    room.writeFile(u"room/PC01/notizen.txt"_s, "Notizen");
    room.writeFile(u"room/PC01/Entwurf/entwurf.doc"_s, "Entwurf");
    room.writeFile(u"room/PC01/.versteckt.doc"_s, "hidden");
    room.writeFile(u"room/PC01/.config/geheim.doc"_s, "hidden folder");
    room.writeFile(u"room/.papierkorb/alt.doc"_s, "hidden folder");
    room.writeFile(u"room/PC02/BRIEF.DOC"_s, "Brief");
    room.writeFile(u"room/PC02/bild.docx"_s, "not *.doc");
    room.writeFile(u"teacher/noten.doc"_s, "private");
    QVERIFY(QFile::link(room.path(u"teacher/noten.doc"_s), room.path(u"room/PC02/noten.doc"_s)));
    QVERIFY(QFile::link(room.path(u"teacher"_s), room.path(u"room/PC02/lehrer"_s)));
}

// A process that keeps swapping names in the room for links to the teacher's files, for a
// pipe and back, as a student might while the archiver runs, until it is stopped. Each
// swap exchanges two names in one step. The paths are made beforehand: after a fork only
// plain system calls are safe.
class RoomSwapper {
public:
    void exchange(const QString &path, const QString &other)
    {
        m_pairs.emplace_back(platform::toNativeName(path).toStdString(), platform::toNativeName(other).toStdString());
    }

    void start()
    {
        m_process.start([this] {
            for (const auto &[path, other] : m_pairs)
                renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, other.c_str(), RENAME_EXCHANGE);
        });
    }

private:
    std::vector<std::pair<std::string, std::string>> m_pairs;
    RacingProcess m_process;
};

// Enough work in `count` student folders that a run takes a noticeable moment.
void fillRoom(const TestRoom &room, int count, const QString &extension = u"doc"_s)
{
    const QByteArray content(64 * 1024, 'w');
    for (int student = 1; student <= count; ++student) {
        for (int file = 0; file < 10; ++file)
            room.writeFile(u"room/PC%1/arbeit%2.%3"_s.arg(student, 2, 10, QChar(u'0')).arg(file).arg(extension), content);
    }
}

QStringList teacherFolder(const TestRoom &room)
{
    return QDir(room.home()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// The students' account, as the administrator gives a student folder to its student.
constexpr uid_t kStudent = 65534;
constexpr gid_t kStudentGroup = 65534;

struct stat statusOf(const QString &path)
{
    struct stat status {};
    if (::lstat(platform::toNativeName(path).constData(), &status) != 0)
        status.st_uid = uid_t(-1);
    return status;
}

// `folder` and everything in it given to the student, links as themselves.
void giveToStudent(const QString &folder)
{
    QVERIFY(::lchown(platform::toNativeName(folder).constData(), kStudent, kStudentGroup) == 0);
    QDirIterator entries(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext())
        QVERIFY(::lchown(platform::toNativeName(entries.next()).constData(), kStudent, kStudentGroup) == 0);
}

void setModified(const QString &path, const QDateTime &time)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(time, QFileDevice::FileModificationTime));
}

// What a hand-back left that it should not: the hidden files its copies wait in.
QStringList leftovers(const TestRoom &room)
{
    QStringList left;
    for (const QString &entry : room.everything()) {
        if (entry.contains(u"/.trelvix-"_s))
            left.append(entry);
    }
    return left;
}

ArchiverRun handBack(const QStringList &arguments) { return runArchiver(QStringList{u"-e"_s} + arguments, {}, u"C.UTF-8"_s); }

} // namespace

class TestArchiver : public QObject {
    Q_OBJECT
private slots:
    void collectPacksTheRoom();
    void sameEntryIsReplaced();
    void archiveInsideTheRoomIsNotTaken();
    void withoutRecursionOnlyThePatternFolder();
    void unreadableWorkIsPassedOverAndNamed_data();
    void unreadableWorkIsPassedOverAndNamed();
    void failedRunLeavesTheArchiveAlone_data();
    void failedRunLeavesTheArchiveAlone();
    void badArgumentsGetTheUsage_data();
    void badArgumentsGetTheUsage();
    void helpAndVersion_data();
    void helpAndVersion();
    void messagesFollowTheDesktopLanguage_data();
    void messagesFollowTheDesktopLanguage();
    void foreignNamesNeverBlockALaterCollect_data();
    void foreignNamesNeverBlockALaterCollect();
    void swappedEntriesAreNeverReadThrough();
    void linkedStudentFoldersAreCollected();
    void onlyTrustedLinksLeadToAStudentFolder_data();
    void onlyTrustedLinksLeadToAStudentFolder();
    void manyLinkedStudentFoldersAreAllCollected();
    void collectsUnderAProcessLimit_data();
    void collectsUnderAProcessLimit();
    void twoRunsIntoOneArchiveKeepBoth_data();
    void twoRunsIntoOneArchiveKeepBoth();
    void leftoversOfAKilledRunAreRemoved_data();
    void leftoversOfAKilledRunAreRemoved();
    void lookAlikeNamesAreNeverMerged_data();
    void lookAlikeNamesAreNeverMerged();
    void collectingAndClearingKeepApart();
    void aLinkInPlaceOfTheRoomsMarkIsNotFollowed();
    void handBackRoundTrip();
    void hostileEntriesAreNamedAndNotWritten_data();
    void hostileEntriesAreNamedAndNotWritten();
    void handBackTakesThePatterns();
    void unreadableArchiveHandsNothingBack_data();
    void unreadableArchiveHandsNothingBack();
    void handBackReadsALargeDirectory();
    void laterEntryOfAFileWins_data();
    void laterEntryOfAFileWins();
    void handBackSpeaksTheDesktopLanguage();
};

void TestArchiver::collectPacksTheRoom()
{
    TestRoom room;
    ScriptedModal modal;
    RecordingStarter starter;
    TCOLLECT_ACTION_DLG collectDialog;
    room.writeStandardIni("[ZIP]\nPROG=" + kArchiver.toUtf8() + "\n");
    layOutRoom(room);
    const Latin1NamedFile latin1Named(room);
    TCOPY_MAIN window;
    const auto collect = [&](const QString &mask) {
        modal.inputAnswers = {mask};
        modal.dialogSteps = {[](QDialog &dialog) {
            static_cast<QFileDialog &>(dialog).selectFile(u"klasse5"_s);
            return int(QDialog::Accepted);
        }};
        QTest::mouseClick(window.BTN_EINSAMMELN, Qt::LeftButton);
        return starter.started.last();
    };
    const QString archive = room.path(u"teacher/klasse5.zip"_s);

    const StartedProgram first = collect(u"*.doc"_s);
    QCOMPARE(first.program, kArchiver);
    const ArchiverRun firstRun = runArchiver(first.arguments);
    QCOMPARE(firstRun.exitCode, 0);
    QCOMPARE(firstRun.message, u"5 Dateien aus 4 Ordnern in %1 gesammelt."_s.arg(archive));
    // The name that is not UTF-8 is stored as the student sees it, marked as UTF-8.
    const QStringList docs{u"PC01/Entwurf/entwurf.doc"_s, u"PC01/aufsatz.doc"_s, u"PC02/BRIEF.DOC"_s,
                           u"PC03/übung.doc"_s, u"liste.doc"_s};
    QCOMPARE(shownArchiveEntries(archive), docs);
    QCOMPARE(entryContent(archive, u"PC01/Entwurf/entwurf.doc"_s), "Entwurf");

    // A second collect into the same archive adds to it.
    const ArchiverRun secondRun = runArchiver(collect(u"*.txt"_s).arguments);
    QCOMPARE(secondRun.exitCode, 0);
    QStringList both = docs + QStringList{u"PC01/notizen.txt"_s};
    both.sort();
    QCOMPARE(shownArchiveEntries(archive), both);
}

void TestArchiver::sameEntryIsReplaced()
{
    TestRoom room;
    room.writeFile(u"room/PC01/aufsatz.doc"_s, "erste Fassung");
    room.writeFile(u"room/PC02/aufsatz.doc"_s, "PC02");
    const QString archive = room.path(u"teacher/k.zip"_s);
    const QStringList arguments{u"-a"_s, u"-r"_s, archive, room.root() + u"/*.doc"_s};
    QCOMPARE(runArchiver(arguments).exitCode, 0);

    room.writeFile(u"room/PC01/aufsatz.doc"_s, "zweite Fassung");
    QCOMPARE(runArchiver(arguments).exitCode, 0);

    QCOMPARE(archiveEntries(archive), (QStringList{u"PC01/aufsatz.doc"_s, u"PC02/aufsatz.doc"_s}));
    QCOMPARE(entryContent(archive, u"PC01/aufsatz.doc"_s), "zweite Fassung");
}

void TestArchiver::archiveInsideTheRoomIsNotTaken()
{
    TestRoom room;
    room.writeFile(u"room/PC01/aufsatz.doc"_s, "Aufsatz");
    const QString archive = room.path(u"room/sammlung.zip"_s);
    // Named another way, the archive is still the same file.
    const QStringList arguments{u"-a"_s, u"-r"_s, room.path(u"room/PC01/../sammlung.zip"_s), room.root() + u"/*.*"_s};

    QCOMPARE(runArchiver(arguments).exitCode, 0);
    QCOMPARE(runArchiver(arguments).exitCode, 0);

    QCOMPARE(archiveEntries(archive), QStringList{u"PC01/aufsatz.doc"_s});
}

void TestArchiver::withoutRecursionOnlyThePatternFolder()
{
    TestRoom room;
    layOutRoom(room);
    const QString archive = room.path(u"teacher/k.zip"_s);

    const ArchiverRun run = runArchiver({u"-a"_s, archive, room.root() + u"/*.doc"_s});

    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.message, u"1 Datei aus 1 Ordner in %1 gesammelt."_s.arg(archive));
    QCOMPARE(archiveEntries(archive), QStringList{u"liste.doc"_s});
}

void TestArchiver::unreadableWorkIsPassedOverAndNamed_data()
{
    QTest::addColumn<QStringList>("locked"); // below the room; PC09 is a link to a student folder elsewhere
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("collected");
    QTest::addColumn<QString>("message"); // @ROOT@ and @ARCHIVE@ stand for the paths

    QTest::newRow("a locked file") << QStringList{u"PC02/brief.doc"_s} << 3
                                   << QStringList{u"PC01/Entwurf/entwurf.doc"_s, u"PC01/aufsatz.doc"_s,
                                                  u"PC09/bericht.doc"_s}
                                   << u"3 Dateien aus 2 Ordnern in @ARCHIVE@ gesammelt.\n"
                                      "Nicht lesbar und darum nicht gesammelt:\n@ROOT@/PC02/brief.doc"_s;
    QTest::newRow("a locked folder") << QStringList{u"PC01/Entwurf"_s} << 3
                                     << QStringList{u"PC01/aufsatz.doc"_s, u"PC02/brief.doc"_s,
                                                    u"PC09/bericht.doc"_s}
                                     << u"3 Dateien aus 3 Ordnern in @ARCHIVE@ gesammelt.\n"
                                        "Nicht lesbar und darum nicht gesammelt:\n@ROOT@/PC01/Entwurf"_s;
    QTest::newRow("a locked student folder and a locked linked one")
        << QStringList{u"PC01"_s, u"PC09"_s} << 3 << QStringList{u"PC02/brief.doc"_s}
        << u"1 Datei aus 1 Ordner in @ARCHIVE@ gesammelt.\n"
           "Nicht lesbar und darum nicht gesammelt:\n@ROOT@/PC01\n@ROOT@/PC09"_s;
    QTest::newRow("everything locked")
        << QStringList{u"PC01"_s, u"PC02/brief.doc"_s, u"PC09"_s} << 1 << QStringList{u"(no archive)"_s}
        << u"Keine der Dateien kann gelesen werden:\n@ROOT@/PC01\n@ROOT@/PC02/brief.doc\n@ROOT@/PC09\n"
           "Das Archiv @ARCHIVE@ wurde nicht angelegt."_s;
}

// One student's locked work does not stop the collection of the others', and whatever is
// not collected is named, whether the student folder lies in the room or is linked into it.
void TestArchiver::unreadableWorkIsPassedOverAndNamed()
{
    QFETCH(QStringList, locked);
    QFETCH(int, exitCode);
    QFETCH(QStringList, collected);
    QFETCH(QString, message);
    TestRoom room;
    room.writeFile(u"room/PC01/aufsatz.doc"_s, "Aufsatz");
    room.writeFile(u"room/PC01/Entwurf/entwurf.doc"_s, "Entwurf");
    room.writeFile(u"room/PC02/brief.doc"_s, "Brief");
    room.writeFile(u"elsewhere/pc09/bericht.doc"_s, "Bericht");
    QVERIFY(QFile::link(room.path(u"elsewhere/pc09"_s), room.path(u"room/PC09"_s)));
    for (const QString &entry : locked)
        QVERIFY(QFile::setPermissions(room.path(u"room/"_s + entry), {}));
    const QString archive = room.path(u"teacher/k.zip"_s);

    const ArchiverRun run = runArchiverAsOrdinaryAccount(room, {u"-a"_s, u"-r"_s, archive, room.root() + u"/*.doc"_s});
    for (const QString &entry : locked) // so that the room can be removed again
        QFile::setPermissions(room.path(u"room/"_s + entry), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(run.message, message.replace(u"@ROOT@"_s, room.root()).replace(u"@ARCHIVE@"_s, archive));
    QCOMPARE(archiveEntries(archive), collected);
}

void TestArchiver::failedRunLeavesTheArchiveAlone_data()
{
    QTest::addColumn<QByteArray>("earlier"); // the archive's bytes before the run; empty: none
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("problem");

    QByteArray archive;
    {
        TestRoom room;
        room.writeFile(u"room/PC01/a.doc"_s, "a");
        const QString name = room.path(u"k.zip"_s);
        runArchiver({u"-a"_s, name, room.root() + u"/PC01/a.doc"_s});
        archive = room.readFile(u"k.zip"_s);
    }
    QVERIFY(archive.startsWith("PK"));

    QTest::newRow("no matching file") << archive << u"room/*.pas"_s << u"Keine Datei passt zu "_s;
    QTest::newRow("no matching file, no archive yet") << QByteArray() << u"room/*.pas"_s << u"Keine Datei passt zu "_s;
    QTest::newRow("pattern folder missing") << archive << u"room/fehlt/*.doc"_s << u"Der Ordner "_s;
    QTest::newRow("not an archive") << QByteArray("Briefe an die Eltern") << u"room/*.doc"_s << u"Fehler beim Schreiben: "_s;
}

void TestArchiver::failedRunLeavesTheArchiveAlone()
{
    QFETCH(QByteArray, earlier);
    QFETCH(QString, pattern);
    QFETCH(QString, problem);
    TestRoom room;
    room.writeFile(u"room/PC01/aufsatz.doc"_s, "Aufsatz");
    if (!earlier.isEmpty())
        room.writeFile(u"teacher/k.zip"_s, earlier);

    const ArchiverRun run = runArchiver({u"-a"_s, u"-r"_s, room.path(u"teacher/k.zip"_s), room.path(pattern)});

    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.message.startsWith(problem), qPrintable(run.message));
    if (earlier.isEmpty())
        QVERIFY(!room.exists(u"teacher/k.zip"_s));
    else
        QCOMPARE(room.readFile(u"teacher/k.zip"_s), earlier);
    // Nothing is left behind beside it.
    QCOMPARE(QDir(room.home()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             earlier.isEmpty() ? QStringList() : QStringList{u"k.zip"_s});
}

void TestArchiver::badArgumentsGetTheUsage_data()
{
    QTest::addColumn<QStringList>("arguments");

    QTest::newRow("none") << QStringList();
    QTest::newRow("-a alone") << QStringList{u"-a"_s};
    QTest::newRow("no pattern") << QStringList{u"-a"_s, u"-r"_s, u"k.zip"_s};
    QTest::newRow("no -a") << QStringList{u"-r"_s, u"k.zip"_s, u"*.doc"_s};
    QTest::newRow("unknown option") << QStringList{u"-a"_s, u"-x"_s, u"k.zip"_s, u"*.doc"_s};
    QTest::newRow("-e alone") << QStringList{u"-e"_s};
    QTest::newRow("-e and -a") << QStringList{u"-e"_s, u"-a"_s, u"k.zip"_s, u"."_s};
    QTest::newRow("-o without -e") << QStringList{u"-a"_s, u"-o"_s, u"k.zip"_s, u"*.doc"_s};
}

void TestArchiver::badArgumentsGetTheUsage()
{
    QFETCH(QStringList, arguments);
    TestRoom room;
    room.writeFile(u"room/a.doc"_s, "a");

    const ArchiverRun run = runArchiver(arguments, room.root());

    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.message, u"Aufruf: trelvix-zip -a [-r] ARCHIV MUSTER...\n"
                          "        trelvix-zip -e [-o] ARCHIV [ORDNER [MUSTER...]]"_s);
    QVERIFY(!room.exists(u"room/k.zip"_s));
}

void TestArchiver::helpAndVersion_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("output"); // its first line

    QTest::newRow("--help") << QStringList{u"--help"_s} << u"Usage: trelvix-zip -a [-r] ARCHIVE PATTERN..."_s;
    QTest::newRow("--help among the options") << QStringList{u"-a"_s, u"--help"_s, u"k.zip"_s}
                                              << u"Usage: trelvix-zip -a [-r] ARCHIVE PATTERN..."_s;
    QTest::newRow("--version") << QStringList{u"--version"_s} << u"trelvix-zip " TRELVIX_VERSION ""_s;
}

// What a script or man expects: the answer on standard output, status 0, nothing done.
void TestArchiver::helpAndVersion()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, output);
    TestRoom room;

    const ArchiverRun run = runArchiver(arguments, room.root(), u"C.UTF-8"_s);

    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.output.section(u'\n', 0, 0), output);
    QCOMPARE(run.message, QString());
    QCOMPARE(QDir(room.root()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

void TestArchiver::messagesFollowTheDesktopLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("pattern"); // below the room; empty: a wrong call
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message"); // @ROOT@ and @ARCHIVE@ stand for the paths

    QTest::newRow("wrong call, English") << u"C.UTF-8"_s << QString() << 2
                                         << u"Usage: trelvix-zip -a [-r] ARCHIVE PATTERN...\n"
                                            "       trelvix-zip -e [-o] ARCHIVE [FOLDER [PATTERN...]]"_s;
    QTest::newRow("nothing found, English") << u"en_GB.UTF-8"_s << u"*.pas"_s << 1
                                            << u"No file matches @ROOT@/*.pas.\nThe archive @ARCHIVE@ was not created."_s;
    QTest::newRow("nothing found, German") << u"de_DE.UTF-8"_s << u"*.pas"_s << 1
                                           << u"Keine Datei passt zu @ROOT@/*.pas.\n"
                                              "Das Archiv @ARCHIVE@ wurde nicht angelegt."_s;
    QTest::newRow("collected, Austrian German") << u"de_AT.UTF-8"_s << u"*.doc"_s << 0
                                                << u"1 Datei aus 1 Ordner in @ARCHIVE@ gesammelt."_s;
    QTest::newRow("collected, French: English") << u"fr_FR.UTF-8"_s << u"*.doc"_s << 0
                                                << u"1 file from 1 folder collected in @ARCHIVE@."_s;
}

void TestArchiver::messagesFollowTheDesktopLanguage()
{
    QFETCH(QString, language);
    QFETCH(QString, pattern);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    TestRoom room;
    room.writeFile(u"room/PC01/aufsatz.doc"_s, "Aufsatz");
    const QString archive = room.path(u"teacher/k.zip"_s);
    const QStringList arguments = pattern.isEmpty() ? QStringList{u"-x"_s}
                                                    : QStringList{u"-a"_s, u"-r"_s, archive, room.root() + u'/' + pattern};

    const ArchiverRun run = runArchiver(arguments, room.root(), language);

    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(run.message, message.replace(u"@ROOT@"_s, room.root()).replace(u"@ARCHIVE@"_s, archive));
}

void TestArchiver::foreignNamesNeverBlockALaterCollect_data()
{
    QTest::addColumn<QByteArray>("earlier"); // an entry the archive holds before, its name's bytes
    QTest::addColumn<QStringList>("shown");  // the entries afterwards, as unzip tools show them

    QTest::newRow("a new archive") << QByteArray() << QStringList{u"PC03/übung.doc"_s};
    // The archiver before stored the bytes as they were, without the UTF-8 mark; readers
    // take such a name as code page 437.
    QTest::newRow("left by the archiver before") << QByteArray("PC03/\xfc" "bung.doc")
                                                 << QStringList{u"PC03/übung.doc"_s, u"PC03/ⁿbung.doc"_s};
    QTest::newRow("already stored as UTF-8") << QByteArray("PC03/\xc3\xbc" "bung.doc")
                                             << QStringList{u"PC03/übung.doc"_s};
}

// A name that is not UTF-8 is stored the same way every run, so a second collect replaces
// it, and nothing already in the archive makes a collect fail.
void TestArchiver::foreignNamesNeverBlockALaterCollect()
{
    QFETCH(QByteArray, earlier);
    QFETCH(QStringList, shown);
    TestRoom room;
    room.makeFolder(u"room/PC03"_s);
    const QByteArray file = platform::toNativeName(room.root()) + '/' + Latin1NamedFile::entryName;
    const auto writeWork = [&](const QByteArray &content) {
        const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, content.constData(), size_t(content.size())), content.size());
        ::close(fd);
    };
    const QString archive = room.path(u"teacher/k.zip"_s);
    if (!earlier.isEmpty()) {
        zip_t *zip = zip_open(platform::toNativeName(archive).constData(), ZIP_CREATE, nullptr);
        QVERIFY(zip);
        zip_source_t *data = zip_source_buffer(zip, "alt", 3, 0);
        QVERIFY(zip_file_add(zip, earlier.constData(), data, ZIP_FL_ENC_RAW) >= 0);
        QCOMPARE(zip_close(zip), 0);
    }
    const QStringList arguments{u"-a"_s, u"-r"_s, archive, room.root() + u"/*.doc"_s};
    const auto removeWork = qScopeGuard([&] { ::unlink(file.constData()); }); // Qt cannot name it

    writeWork("erste");
    const ArchiverRun first = runArchiver(arguments);
    writeWork("zweite");
    const ArchiverRun second = runArchiver(arguments);

    QCOMPARE(first.exitCode, 0);
    QCOMPARE(second.exitCode, 0);
    QCOMPARE(second.message, u"1 Datei aus 1 Ordner in %1 gesammelt."_s.arg(archive));
    QCOMPARE(shownArchiveEntries(archive), shown);
    QCOMPARE(entryContent(archive, u"PC03/übung.doc"_s), "zweite");
}

// While the archiver runs, a student keeps swapping a piece of work for a link to the
// teacher's files or for a pipe, and a subfolder for a link to the teacher's folder. The
// run neither stalls nor takes anything of the teacher's, and what it names as not
// collected are swapped entries only.
void TestArchiver::swappedEntriesAreNeverReadThrough()
{
    TestRoom room;
    fillRoom(room, 12);
    room.writeFile(u"teacher/noten.doc"_s, "secret");
    room.writeFile(u"teacher/entwurf.doc"_s, "secret");
    RoomSwapper swapper;
    QStringList swapped;
    for (int student = 1; student <= 4; ++student) {
        const QString relative = u"room/PC%1"_s.arg(student, 2, 10, QChar(u'0'));
        const QString folder = room.path(relative);
        room.writeFile(relative + u"/aufsatz.doc"_s, "mine");
        room.writeFile(relative + u"/Entwurf/entwurf.doc"_s, "mine");
        QVERIFY(QFile::link(room.path(u"teacher/noten.doc"_s), folder + u"/.link"_s));
        QCOMPARE(::mkfifo(platform::toNativeName(folder + u"/.pipe"_s).constData(), 0644), 0);
        QVERIFY(QFile::link(room.home(), folder + u"/.folderlink"_s));
        swapper.exchange(folder + u"/aufsatz.doc"_s, folder + u"/.link"_s);
        swapper.exchange(folder + u"/aufsatz.doc"_s, folder + u"/.pipe"_s);
        swapper.exchange(folder + u"/Entwurf"_s, folder + u"/.folderlink"_s);
        swapped << folder + u"/aufsatz.doc"_s << folder + u"/Entwurf"_s << folder + u"/Entwurf/entwurf.doc"_s;
    }
    const QString archive = room.path(u"teacher/k.zip"_s);

    swapper.start();
    const ArchiverRun run = runArchiver({u"-a"_s, u"-r"_s, archive, room.root() + u"/*.doc"_s});

    QVERIFY2(run.exitCode == 0 || run.exitCode == 3, qPrintable(run.message));
    for (const QString &entry : archiveEntries(archive)) {
        QVERIFY2(entryContent(archive, entry) != "secret", qPrintable(entry));
        QVERIFY2(!entry.endsWith(u"/noten.doc"_s), qPrintable(entry));
    }
    const QStringList named = run.message.split(u'\n').mid(2);
    for (const QString &name : named)
        QVERIFY2(swapped.contains(name) || name == u"…"_s, qPrintable(run.message));
    QCOMPARE(teacherFolder(room), (QStringList{u"entwurf.doc"_s, u"k.zip"_s, u"noten.doc"_s}));
}

// Student folders kept elsewhere and linked into the room are collected under their names
// in the room, as clearing takes them; a link back to the room or above it, or to a
// file, is not a student folder. Few descriptors are needed, however many files there are.
void TestArchiver::linkedStudentFoldersAreCollected()
{
    TestRoom room;
    room.writeFile(u"room/PC01/aufsatz.doc"_s, "PC01");
    room.writeFile(u"elsewhere/pc09/aufsatz.doc"_s, "PC09");
    room.writeFile(u"elsewhere/pc09/Entwurf/entwurf.doc"_s, "PC09 Entwurf");
    QVERIFY(QFile::link(room.path(u"elsewhere/pc09"_s), room.path(u"room/PC09"_s)));
    QVERIFY(QFile::link(room.root(), room.path(u"room/PC10"_s)));
    QVERIFY(QFile::link(room.path(QString()), room.path(u"room/PC11"_s)));
    room.writeFile(u"teacher/noten.doc"_s, "secret");
    QVERIFY(QFile::link(room.path(u"teacher/noten.doc"_s), room.path(u"room/PC12"_s)));
    for (int folder = 0; folder < 40; ++folder) {
        for (int file = 0; file < 10; ++file)
            room.writeFile(u"elsewhere/pc09/viele/%1/%2.txt"_s.arg(folder).arg(file));
    }
    const QString archive = room.path(u"teacher/k.zip"_s);

    const ArchiverRun run = runProgram(
        u"prlimit"_s, {u"--nofile=24"_s, kArchiver, u"-a"_s, u"-r"_s, archive, room.root() + u"/*.doc"_s});
    const ArchiverRun many
        = runProgram(u"prlimit"_s, {u"--nofile=24"_s, kArchiver, u"-a"_s, u"-r"_s, archive, room.root() + u"/*.txt"_s});

    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.message, u"3 Dateien aus 2 Ordnern in %1 gesammelt."_s.arg(archive));
    QCOMPARE(many.exitCode, 0);
    QCOMPARE(archiveEntries(archive).filter(u".doc"_s),
             (QStringList{u"PC01/aufsatz.doc"_s, u"PC09/Entwurf/entwurf.doc"_s, u"PC09/aufsatz.doc"_s}));
    QCOMPARE(archiveEntries(archive).size(), 3 + 400);
    QCOMPARE(entryContent(archive, u"PC09/Entwurf/entwurf.doc"_s), "PC09 Entwurf");
}

void TestArchiver::onlyTrustedLinksLeadToAStudentFolder_data() { addStudentFolderWayRows(); }

// A student folder reached only through a link someone else owns is not collected
// through that link: nothing of what it leads to reaches the archive.
void TestArchiver::onlyTrustedLinksLeadToAStudentFolder()
{
    QFETCH(QString, way);
    QFETCH(bool, reached);
    if (!canStageStudentFolderWays())
        QSKIP("giving a link to another owner takes root");
    TestRoom room;
    room.writeFile(u"room/PC01/aufsatz.txt"_s, "PC01");
    stageStudentFolderWay(room, way);
    const QString archive = room.path(u"teacher/k.zip"_s);

    const ArchiverRun run = runArchiver({u"-a"_s, u"-r"_s, archive, room.root() + u"/*.txt"_s});

    QVERIFY2(!reached || run.exitCode == 0, qPrintable(run.message));
    QStringList collected{u"PC01/aufsatz.txt"_s};
    if (reached)
        collected.append(u"anna/work.txt"_s);
    QCOMPARE(archiveEntries(archive), collected);
}

// However many student folders are linked into the room, the run holds only a few of them
// open at a time: each is collected within a limit of open files far below their number.
void TestArchiver::manyLinkedStudentFoldersAreAllCollected()
{
    constexpr int kFolders = 2000;
    TestRoom room;
    for (int folder = 0; folder < kFolders; ++folder) {
        const QString name = u"%1"_s.arg(folder, 4, 10, QChar(u'0'));
        room.writeFile(u"elsewhere/%1/arbeit.doc"_s.arg(name), name.toUtf8());
        QVERIFY(QFile::link(room.path(u"elsewhere/"_s + name), room.path(u"room/PC"_s + name)));
    }
    const QString archive = room.path(u"teacher/k.zip"_s);

    const ArchiverRun run = runProgram(
        u"prlimit"_s, {u"--nofile=256"_s, kArchiver, u"-a"_s, u"-r"_s, archive, room.root() + u"/*.doc"_s});

    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.message, u"2000 Dateien aus 2000 Ordnern in %1 gesammelt."_s.arg(archive));
    QCOMPARE(archiveEntries(archive).size(), kFolders);
    QCOMPARE(entryContent(archive, u"PC1999/arbeit.doc"_s), "1999");
}

void TestArchiver::collectsUnderAProcessLimit_data()
{
    QTest::addColumn<int>("processes"); // the archiver's threads, its own included
    QTest::newRow("its own thread alone") << 1;
    QTest::newRow("fewer walkers than it wants") << 4;
}

// A school's machine that limits the processes of an account: the archiver walks the
// student folders with the threads it may start, down to its own alone, and writes the
// whole archive. It runs as an account no other test runs as, since the limit counts
// every process of the account.
void TestArchiver::collectsUnderAProcessLimit()
{
    QFETCH(int, processes);
    if (::geteuid() != 0)
        QSKIP("an account of its own needs root to be staged");
    constexpr int kLimitedAccount = 65530;
    TestRoom room;
    fillRoom(room, 12);
    QVERIFY(!shareTeacherFolder(room).isEmpty());
    const QString archive = room.path(u"teacher/k.zip"_s);
    const SharedSuppressions suppressions(room.programFolder());
    const auto [program, arguments]
        = archiverAs(room, kLimitedAccount, {u"-a"_s, u"-r"_s, archive, room.root() + u"/*.doc"_s});

    // The leak checker looks at the program's end from a thread of its own, which the
    // limit refuses.
    const bool sanitizerOptionsSet = qEnvironmentVariableIsSet("ASAN_OPTIONS");
    const QByteArray sanitizerOptions = qgetenv("ASAN_OPTIONS");
    qputenv("ASAN_OPTIONS", sanitizerOptions + (sanitizerOptions.isEmpty() ? "" : ":") + "detect_leaks=0");
    const auto restoreOptions = qScopeGuard([&] {
        if (!sanitizerOptionsSet)
            qunsetenv("ASAN_OPTIONS");
        else
            qputenv("ASAN_OPTIONS", sanitizerOptions);
    });

    const ArchiverRun run = runProgram(u"prlimit"_s, QStringList{u"--nproc=%1"_s.arg(processes), program} + arguments);

    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.message, u"120 Dateien aus 12 Ordnern in %1 gesammelt."_s.arg(archive));
    QCOMPARE(archiveEntries(archive).size(), 120);
    QCOMPARE(entryContent(archive, u"PC12/arbeit9.doc"_s), QByteArray(64 * 1024, 'w'));
}

void TestArchiver::twoRunsIntoOneArchiveKeepBoth_data()
{
    QTest::addColumn<int>("first"); // the accounts of the two runs
    QTest::addColumn<int>("second");

    QTest::newRow("one account") << -1 << -1;
    QTest::newRow("two teachers") << int(kFirstTeacher) << int(kSecondTeacher);
}

// Two collections started into one archive at the same moment: the second waits for the
// first, and the archive holds the work of both; nothing is left beside it. Two teachers
// with umask 022 share the archive as one teacher does.
void TestArchiver::twoRunsIntoOneArchiveKeepBoth()
{
    QFETCH(int, first);
    QFETCH(int, second);
    if (first >= 0 && ::geteuid() != 0)
        QSKIP("two accounts need root to be staged");
    TestRoom room;
    fillRoom(room, 15, u"doc"_s);
    fillRoom(room, 15, u"txt"_s);
    QVERIFY(!shareTeacherFolder(room).isEmpty());
    const QString archive = room.path(u"teacher/k.zip"_s);
    QProcess runs[2];
    const QStringList masks{u"/*.doc"_s, u"/*.txt"_s};
    const int accounts[2]{first, second};
    for (int i = 0; i < 2; ++i)
        startArchiverAs(runs[i], room, accounts[i], {u"-a"_s, u"-r"_s, archive, room.root() + masks[i]});
    for (QProcess &run : runs) {
        QVERIFY(run.waitForFinished(60000));
        QVERIFY2(run.exitCode() == 0, run.readAllStandardError().constData());
    }

    const QStringList names = archiveEntries(archive);
    QCOMPARE(names.filter(u".doc"_s).size(), 150);
    QCOMPARE(names.filter(u".txt"_s).size(), 150);
    QCOMPARE(teacherFolder(room), QStringList{u"k.zip"_s});
}

void TestArchiver::leftoversOfAKilledRunAreRemoved_data()
{
    QTest::addColumn<int>("killed"); // the accounts of the killed run and of the next one
    QTest::addColumn<int>("next");

    QTest::newRow("one account") << -1 << -1;
    QTest::newRow("another teacher") << int(kFirstTeacher) << int(kSecondTeacher);
}

// A run killed while writing leaves a half-written archive under a name of its own and
// holds nothing; the next run into that archive, of any account that may write it,
// removes what was left and starts from the archive as it was.
void TestArchiver::leftoversOfAKilledRunAreRemoved()
{
    QFETCH(int, killed);
    QFETCH(int, next);
    if (killed >= 0 && ::geteuid() != 0)
        QSKIP("two accounts need root to be staged");
    TestRoom room;
    room.writeFile(u"room/PC99/aufsatz.doc"_s, "Aufsatz");
    room.writeFile(u"room/PC99/brief.txt"_s, "Brief");
    QVERIFY(!shareTeacherFolder(room).isEmpty());
    const QString archive = room.path(u"teacher/k.zip"_s);
    QProcess first;
    startArchiverAs(first, room, killed, {u"-a"_s, u"-r"_s, archive, room.root() + u"/*.doc"_s});
    QVERIFY(first.waitForFinished(60000));
    QCOMPARE(first.exitCode(), 0);
    fillRoom(room, 30, u"txt"_s);
    const QByteArray before = room.readFile(u"teacher/k.zip"_s);

    QProcess killedRun;
    startArchiverAs(killedRun, room, killed, {u"-a"_s, u"-r"_s, archive, room.root() + u"/*.txt"_s});
    QVERIFY(killedRun.waitForStarted());
    // Killed as soon as it writes the new archive.
    QDeadlineTimer deadline(30000);
    while (teacherFolder(room).filter(u".k.zip.trelvix-zip-part."_s).isEmpty() && !deadline.hasExpired()
           && killedRun.state() == QProcess::Running)
        QThread::usleep(200);
    // The archiver itself: setpriv and the shell have handed their process over to it.
    ::kill(pid_t(killedRun.processId()), SIGKILL);
    QVERIFY(killedRun.waitForFinished());
    QCOMPARE(room.readFile(u"teacher/k.zip"_s), before);
    QVERIFY2(teacherFolder(room).size() > 1, qPrintable(teacherFolder(room).join(u' ')));

    QProcess nextRun;
    startArchiverAs(nextRun, room, next, {u"-a"_s, u"-r"_s, archive, room.root() + u"/PC99/*.txt"_s});
    QVERIFY(nextRun.waitForFinished(60000));

    QVERIFY2(nextRun.exitCode() == 0, nextRun.readAllStandardError().constData());
    QCOMPARE(teacherFolder(room), QStringList{u"k.zip"_s});
    QCOMPARE(archiveEntries(archive), (QStringList{u"PC99/aufsatz.doc"_s, u"brief.txt"_s}));
}

void TestArchiver::lookAlikeNamesAreNeverMerged_data()
{
    QTest::addColumn<QList<QByteArray>>("names"); // in PC03, each holding its own name
    QTest::addColumn<QStringList>("patterns");    // below the room
    QTest::addColumn<int>("exitCode");

    // "Aufsatz_Müller.doc" in Windows-1252, as a Windows client may leave it, and in UTF-8.
    QTest::newRow("a name not UTF-8 beside its twin in UTF-8")
        << QList<QByteArray>{"Aufsatz_M\xfcller.doc", "Aufsatz_M\xc3\xbcller.doc"} << QStringList{u"*.doc"_s} << 3;
    // One file found by two patterns is one file: nothing is missing.
    QTest::newRow("one file found twice") << QList<QByteArray>{"Aufsatz_M\xc3\xbcller.doc"}
                                          << QStringList{u"*.doc"_s, u"*.DOC"_s} << 0;
}

// Two files whose entry names would be the same do not become one entry without a word:
// the one found first goes in, the other is named as not collected.
void TestArchiver::lookAlikeNamesAreNeverMerged()
{
    QFETCH(QList<QByteArray>, names);
    QFETCH(QStringList, patterns);
    QFETCH(int, exitCode);
    TestRoom room;
    room.makeFolder(u"room/PC03"_s);
    const QByteArray folder = platform::toNativeName(room.root()) + "/PC03/";
    for (const QByteArray &name : names) {
        const int fd = ::open((folder + name).constData(), O_WRONLY | O_CREAT, 0644);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, name.constData(), size_t(name.size())), name.size());
        ::close(fd);
    }
    const auto removeWork = qScopeGuard([&] { // Qt cannot name them
        for (const QByteArray &name : names)
            ::unlink((folder + name).constData());
    });
    const QString archive = room.path(u"teacher/k.zip"_s);
    QStringList arguments{u"-a"_s, u"-r"_s, archive};
    for (const QString &pattern : patterns)
        arguments.append(room.root() + u'/' + pattern);

    const ArchiverRun run = runArchiver(arguments);

    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(shownArchiveEntries(archive), QStringList{u"PC03/Aufsatz_Müller.doc"_s});
    const QByteArray taken = entryContent(archive, u"PC03/Aufsatz_Müller.doc"_s);
    QVERIFY(names.contains(taken));
    const QString collected = u"1 Datei aus 1 Ordner in %1 gesammelt."_s.arg(archive);
    if (names.size() == 1) {
        QCOMPARE(run.message, collected);
        return;
    }
    // The other one is named; its name is shown as the terminal can.
    const QString namedAs = u"%1\nNicht gesammelt, weil eine andere Datei im Archiv denselben Namen hat:\n%2/PC03/"_s
                                .arg(collected, room.root());
    QVERIFY2(run.message.startsWith(namedAs), qPrintable(run.message));
    const QString other = run.message.mid(namedAs.size());
    QVERIFY2(other.startsWith(u"Aufsatz_M"_s) && other.endsWith(u"ller.doc"_s), qPrintable(other));
    QCOMPARE(other == u"Aufsatz_Müller.doc"_s, taken == names.first());
}

// A collection marks its room from before it waits for the archive's folder until the
// archive is in place, so a clearing cannot begin meanwhile; a room being cleared is not
// collected.
void TestArchiver::collectingAndClearingKeepApart()
{
    TestRoom room;
    room.writeFile(u"room/PC01/aufsatz.doc"_s, "Aufsatz");
    const QString archive = room.path(u"teacher/k.zip"_s);
    const QStringList arguments{u"-a"_s, u"-r"_s, archive, room.root() + u"/*.doc"_s};

    {
        platform::RoomLock clearing(room.root(), platform::RoomLock::Use::Clearing);
        QCOMPARE(clearing.tryTake(), platform::RoomLock::Attempt::Taken);
        const ArchiverRun refused = runArchiver(arguments);
        QCOMPARE(refused.exitCode, 1);
        QCOMPARE(refused.message, u"Der Ordner %1 wird gerade geleert.\nDas Archiv %2 wurde nicht angelegt."_s
                                      .arg(room.root(), archive));
    }

    // Another run writes into the teacher's folder, so this one waits there, its room marked.
    auto otherRun = std::make_unique<platform::FolderLock>(room.home());
    QCOMPARE(otherRun->tryTake(), platform::FolderLock::Attempt::Taken);
    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    run.setProcessEnvironment(environment);
    run.start(kArchiver, arguments);
    QVERIFY(run.waitForStarted());
    // The kernel's table of locks shows when the archiver holds its shared lock.
    const QString heldByIt = u" FLOCK  ADVISORY  READ %1 "_s.arg(run.processId());
    QDeadlineTimer deadline(30000);
    const auto marked = [&] {
        QFile locks(u"/proc/locks"_s);
        if (!locks.open(QIODevice::ReadOnly | QIODevice::Text))
            return false;
        for (QByteArray line = locks.readLine(); !line.isEmpty(); line = locks.readLine()) {
            if (QString::fromLatin1(line).contains(heldByIt))
                return true;
        }
        return false;
    };
    while (!marked() && !deadline.hasExpired() && run.state() == QProcess::Running)
        QThread::msleep(10);
    QVERIFY(marked());
    QCOMPARE(platform::RoomLock(room.root(), platform::RoomLock::Use::Clearing).tryTake(),
             platform::RoomLock::Attempt::Busy);
    otherRun.reset();
    QVERIFY(run.waitForFinished(60000));
    QCOMPARE(run.exitCode(), 0);
    QCOMPARE(platform::RoomLock(room.root(), platform::RoomLock::Use::Clearing).tryTake(),
             platform::RoomLock::Attempt::Taken);
}

// Anybody may make files in the shared lock folder, and the mark's name can be told in
// advance: a link put there in its place is never followed, and the collection goes on.
void TestArchiver::aLinkInPlaceOfTheRoomsMarkIsNotFollowed()
{
    TestRoom room;
    room.writeFile(u"room/PC01/aufsatz.doc"_s, "Aufsatz");
    room.writeFile(u"teacher/noten.txt"_s, "Noten");
    struct stat roomStatus {};
    QCOMPARE(::stat(platform::toNativeName(room.root()).constData(), &roomStatus), 0);
    const QString lockFolder = QFileInfo(u"/run/lock"_s).isDir() ? u"/run/lock"_s : u"/tmp"_s;
    const QString mark = u"%1/trelvix-room-%2-%3.lock"_s.arg(lockFolder)
                             .arg(quint64(roomStatus.st_dev), 0, 16)
                             .arg(quint64(roomStatus.st_ino), 0, 16);
    QFile::remove(mark);
    QVERIFY(QFile::link(room.path(u"teacher/noten.txt"_s), mark));
    const auto removeLink = qScopeGuard([&] { QFile::remove(mark); });

    QCOMPARE(platform::RoomLock(room.root(), platform::RoomLock::Use::Clearing).tryTake(),
             platform::RoomLock::Attempt::Failed);
    const QString archive = room.path(u"teacher/k.zip"_s);
    const ArchiverRun run = runArchiver({u"-a"_s, u"-r"_s, archive, room.root() + u"/*.doc"_s});

    QCOMPARE(run.exitCode, 0);
    QCOMPARE(archiveEntries(archive), QStringList{u"PC01/aufsatz.doc"_s});
    QCOMPARE(room.readFile(u"teacher/noten.txt"_s), "Noten");
    QVERIFY(QFileInfo(mark).isSymLink());
}

// Collect, correct, hand back: the corrections reach their students' folders and stay
// the students' files; what a student changed after the collection stays unless -o.
void TestArchiver::handBackRoundTrip()
{
    TestRoom room;
    room.writeFile(u"room/PC01/aufsatz.doc"_s, "Aufsatz");
    room.writeFile(u"room/PC01/Entwurf/entwurf.doc"_s, "Entwurf");
    room.writeFile(u"room/PC02/brief.doc"_s, "Brief");
    const QDateTime hourAgo = QDateTime::currentDateTime().addSecs(-3600);
    for (const QString &file : {u"PC01/aufsatz.doc"_s, u"PC01/Entwurf/entwurf.doc"_s, u"PC02/brief.doc"_s})
        setModified(room.root() + u'/' + file, hourAgo);
    QVERIFY(::chmod(platform::toNativeName(room.root() + u"/PC01/aufsatz.doc"_s).constData(), 0640) == 0);
    giveToStudent(room.root() + u"/PC01"_s);
    giveToStudent(room.root() + u"/PC02"_s);
    const QString archive = room.path(u"teacher/k.zip"_s);
    QCOMPARE(runArchiver({u"-a"_s, u"-r"_s, archive, room.root() + u"/*.doc"_s}).exitCode, 0);

    // The teacher corrects one essay and adds a note in a folder of its own, and a
    // recording too large to be read whole.
    QByteArray recording(3 << 20, Qt::Uninitialized);
    QRandomGenerator(5).fillRange(reinterpret_cast<quint32 *>(recording.data()), recording.size() / 4);
    QVERIFY(changeArchive(archive, {{"PC01/aufsatz.doc", "Aufsatz, korrigiert"},
                                    {"PC02/Korrektur/hinweise.doc", "Hinweise"},
                                    {"PC02/Korrektur/vortrag.wav", recording}}));
    const ArchiverRun run = handBack({archive, room.root()});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.message, u"5 files handed back into 2 student folders in %1."_s.arg(room.root()));
    QCOMPARE(room.readFile(u"room/PC02/Korrektur/vortrag.wav"_s), recording);
    QCOMPARE(room.readFile(u"room/PC01/aufsatz.doc"_s), "Aufsatz, korrigiert");
    QCOMPARE(room.readFile(u"room/PC01/Entwurf/entwurf.doc"_s), "Entwurf");
    QCOMPARE(room.readFile(u"room/PC02/Korrektur/hinweise.doc"_s), "Hinweise");
    const struct stat replaced = statusOf(room.root() + u"/PC01/aufsatz.doc"_s);
    QCOMPARE(replaced.st_uid, kStudent);
    QCOMPARE(replaced.st_mode & 07777, 0640u);
    for (const QString &made : {u"/PC02/Korrektur"_s, u"/PC02/Korrektur/hinweise.doc"_s}) {
        const struct stat status = statusOf(room.root() + made);
        QCOMPARE(status.st_uid, kStudent);
        QCOMPARE(status.st_gid, kStudentGroup);
        QVERIFY(status.st_mode & S_IRUSR);
        QCOMPARE(status.st_mode & (S_ISUID | S_ISGID), 0u);
    }
    QCOMPARE(leftovers(room), QStringList());

    // The student goes on working; the archive's older entry does not overwrite that.
    room.writeFile(u"room/PC01/aufsatz.doc"_s, "Aufsatz, weitergeschrieben");
    setModified(room.root() + u"/PC01/aufsatz.doc"_s, QDateTime::currentDateTime().addSecs(600));
    const ArchiverRun again = handBack({archive, room.root(), u"PC01/aufsatz.doc"_s});
    QCOMPARE(again.exitCode, 3);
    QVERIFY2(again.message.endsWith(
                 u"Not handed back:\nPC01/aufsatz.doc: the file in the room was changed after the collection"_s),
             qPrintable(again.message));
    QCOMPARE(room.readFile(u"room/PC01/aufsatz.doc"_s), "Aufsatz, weitergeschrieben");
    QCOMPARE(handBack({u"-o"_s, archive, room.root(), u"PC01/aufsatz.doc"_s}).exitCode, 0);
    QCOMPARE(room.readFile(u"room/PC01/aufsatz.doc"_s), "Aufsatz, korrigiert");
    QCOMPARE(statusOf(room.root() + u"/PC01/aufsatz.doc"_s).st_uid, kStudent);
}

enum class Hostile {
    Data,
    LinkEntry,
    LinkOnTheWay,
    Newer,
    ReadOnly,
    Damaged,
    DamagedLarge,
    Bomb,
    Encrypted,
    HeaderOutside,  // the directory puts its local header beyond the end of the file
    DataOutside,    // its compressed size reaches beyond the end of the file
    UnknownMethod,  // kept in a way the archiver does not inflate
};

// Puts the little-endian `value` of `width` bytes at `offset` into the directory record of
// the entry `name` of `archive`, as a hostile or broken archiver might have written it.
bool patchDirectoryRecord(const QString &archive, const QByteArray &name, qsizetype offset, quint32 value, int width)
{
    QFile file(archive);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = file.readAll();
    const qsizetype record = bytes.lastIndexOf(name) - 46; // the directory follows the data
    if (record < 0 || !bytes.sliced(record).startsWith("PK\x01\x02"))
        return false;
    for (int byte = 0; byte < width; ++byte)
        bytes[record + offset + byte] = char((value >> (8 * byte)) & 0xff);
    return file.seek(0) && file.write(bytes) == bytes.size();
}

void TestArchiver::hostileEntriesAreNamedAndNotWritten_data()
{
    QTest::addColumn<QByteArray>("name"); // "@" stands for the test's temporary folder
    QTest::addColumn<Hostile>("kind");
    QTest::addColumn<QString>("why");

    const QString outside = u"its name leads outside the room"_s;
    QTest::newRow("absolute") << QByteArray("@/outside/abs.doc") << Hostile::Data << outside;
    QTest::newRow("..") << QByteArray("PC01/../../outside/up.doc") << Hostile::Data << outside;
    QTest::newRow("backslash") << QByteArray("PC01\\..\\..\\outside\\bs.doc") << Hostile::Data << outside;
    QTest::newRow("drive name") << QByteArray("C:/outside/drive.doc") << Hostile::Data << outside;
    QTest::newRow("link entry") << QByteArray("PC01/outside") << Hostile::LinkEntry << u"it is a symbolic link"_s;
    QTest::newRow("student's link on the way")
        << QByteArray("PC01/weg/via.doc") << Hostile::LinkOnTheWay
        << u"the way there leads through a link that is not followed"_s;
    QTest::newRow("missing student folder")
        << QByteArray("PC07/x.doc") << Hostile::Data << u"the room has no student folder PC07"_s;
    QTest::newRow("no student folder") << QByteArray("x.doc") << Hostile::Data << u"it lies in no student folder"_s;
    QTest::newRow("newer file") << QByteArray("PC01/keep.doc") << Hostile::Newer
                                << u"the file in the room was changed after the collection"_s;
    QTest::newRow("read-only file") << QByteArray("PC01/keep.doc") << Hostile::ReadOnly
                                    << u"the file in the room is read-only"_s;
    QTest::newRow("damaged entry") << QByteArray("PC01/damaged.doc") << Hostile::Damaged
                                   << u"it is damaged in the archive"_s;
    QTest::newRow("damaged large entry, streamed") << QByteArray("PC01/damaged.iso") << Hostile::DamagedLarge
                                                   << u"it is damaged in the archive"_s;
    QTest::newRow("bomb ratio") << QByteArray("PC01/bomb.doc") << Hostile::Bomb
                                << u"it would inflate beyond any sane size"_s;
    QTest::newRow("encrypted") << QByteArray("PC01/secret.doc") << Hostile::Encrypted << u"it is encrypted"_s;
    QTest::newRow("local header outside the file")
        << QByteArray("PC01/far.doc") << Hostile::HeaderOutside << u"it is damaged in the archive"_s;
    QTest::newRow("data reaching outside the file")
        << QByteArray("PC01/long.doc") << Hostile::DataOutside << u"it is damaged in the archive"_s;
    QTest::newRow("unknown method") << QByteArray("PC01/bzip.doc") << Hostile::UnknownMethod
                                    << u"it is damaged in the archive"_s;
}

// Each hostile entry is named with its reason and leaves no trace, outside the room or in
// it; the good entry beside it goes back all the same.
void TestArchiver::hostileEntriesAreNamedAndNotWritten()
{
    QFETCH(QByteArray, name);
    QFETCH(Hostile, kind);
    QFETCH(QString, why);
    TestRoom room;
    room.makeFolder(u"outside"_s);
    room.writeFile(u"room/PC01/keep.doc"_s, "the student's own");
    name.replace('@', platform::toNativeName(room.path(QString())));
    ArchiveChange hostile{name, "hostile"};
    switch (kind) {
    case Hostile::Data:
        break;
    case Hostile::LinkEntry:
        hostile.content = platform::toNativeName(room.path(u"outside"_s));
        hostile.unixMode = 0120777;
        break;
    case Hostile::LinkOnTheWay:
        QVERIFY(QFile::link(room.path(u"outside"_s), room.root() + u"/PC01/weg"_s));
        break;
    case Hostile::Newer:
        hostile.modified = QDateTime::currentSecsSinceEpoch() - 3600;
        break;
    case Hostile::ReadOnly:
        QVERIFY(::chmod(platform::toNativeName(room.root() + u"/PC01/keep.doc"_s).constData(), 0444) == 0);
        break;
    case Hostile::Damaged:
        hostile.content = "data that will not match their CRC";
        hostile.method = ZIP_CM_STORE;
        break;
    case Hostile::DamagedLarge:
        hostile.content = QByteArray(3 << 20, 'x') + "data that will not match their CRC";
        hostile.method = ZIP_CM_STORE;
        break;
    case Hostile::Bomb:
        hostile.content = QByteArray(64 << 20, '\0');
        break;
    case Hostile::Encrypted:
        hostile.encryption = ZIP_EM_AES_256;
        break;
    case Hostile::HeaderOutside:
    case Hostile::DataOutside:
    case Hostile::UnknownMethod:
        hostile.content = QByteArray(4096, 'h');
        hostile.method = ZIP_CM_DEFLATE;
        break;
    }
    giveToStudent(room.root() + u"/PC01"_s);
    const QString archive = room.path(u"teacher/k.zip"_s);
    if (!changeArchive(archive, {{"PC01/good.doc", "good"}, hostile}))
        QSKIP("libzip cannot write this entry");
    if (kind == Hostile::Damaged || kind == Hostile::DamagedLarge) {
        QFile file(archive);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        const qsizetype at = bytes.indexOf("will not match");
        QVERIFY(at > 0);
        bytes[at] = 'W';
        QVERIFY(file.seek(0) && file.write(bytes) == bytes.size());
    }
    if (kind == Hostile::HeaderOutside)
        QVERIFY(patchDirectoryRecord(archive, name, 42, 0x7ffffff0, 4));
    if (kind == Hostile::DataOutside)
        QVERIFY(patchDirectoryRecord(archive, name, 20, 0x7ffffff0, 4));
    if (kind == Hostile::UnknownMethod)
        QVERIFY(patchDirectoryRecord(archive, name, 10, 12, 2));

    const ArchiverRun run = handBack({archive, room.root()});

    QCOMPARE(run.exitCode, 3);
    QVERIFY2(run.message.endsWith(u"Not handed back:\n%1: %2"_s.arg(QString::fromUtf8(name), why)),
             qPrintable(run.message));
    QCOMPARE(room.readFile(u"room/PC01/good.doc"_s), "good");
    QCOMPARE(room.readFile(u"room/PC01/keep.doc"_s), "the student's own");
    QCOMPARE(QDir(room.path(u"outside"_s)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
    QStringList inRoom = QDir(room.root() + u"/PC01"_s).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                                 | QDir::NoDotAndDotDot);
    inRoom.removeOne(u"weg"_s);
    QCOMPARE(inRoom, (QStringList{u"good.doc"_s, u"keep.doc"_s}));
    QCOMPARE(QDir(room.root()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{u"PC01"_s});
}

// Patterns choose entries by their whole names, with the collecting's wildcard rules.
void TestArchiver::handBackTakesThePatterns()
{
    TestRoom room;
    room.makeFolder(u"room/PC01"_s);
    room.makeFolder(u"room/PC02"_s);
    const QString archive = room.path(u"teacher/k.zip"_s);
    QVERIFY(changeArchive(archive, {{"PC01/a.doc", "a"}, {"PC01/b.txt", "b"}, {"PC02/c.DOC", "c"}}));

    const ArchiverRun run = handBack({archive, room.root(), u"*.doc"_s});

    QCOMPARE(run.exitCode, 0);
    QCOMPARE(room.everything(), (QStringList{u"room/"_s, u"room/PC01/"_s, u"room/PC01/a.doc"_s, u"room/PC02/"_s,
                                             u"room/PC02/c.DOC"_s, u"teacher/"_s, u"teacher/k.zip"_s}));
}

// How the end record of a one-entry archive without a comment is broken: its last bytes
// cut off, or a field of it (at `offset`, `width` bytes) set to `value`.
struct BrokenEnd {
    qsizetype offset = -1; // -1: cut off the archive's last 30 bytes
    quint32 value = 0;
    int width = 4;
};
Q_DECLARE_METATYPE(BrokenEnd)

void TestArchiver::unreadableArchiveHandsNothingBack_data()
{
    QTest::addColumn<BrokenEnd>("broken");
    QTest::newRow("lost its end") << BrokenEnd{};
    QTest::newRow("directory cut short") << BrokenEnd{12, 50};
    QTest::newRow("directory outside the file") << BrokenEnd{16, 0x7ffffff0};
    QTest::newRow("more entries than the directory holds") << BrokenEnd{10, 40, 2};
    QTest::newRow("split across several files") << BrokenEnd{4, 1, 2};
}

// An archive that lost its end (its directory), or whose end does not describe a
// directory in the file, cannot be read: nothing goes back.
void TestArchiver::unreadableArchiveHandsNothingBack()
{
    QFETCH(BrokenEnd, broken);
    TestRoom room;
    room.makeFolder(u"room/PC01"_s);
    const QString archive = room.path(u"teacher/k.zip"_s);
    QVERIFY(changeArchive(archive, {{"PC01/a.doc", QByteArray(4096, 'a')}}));
    QFile file(archive);
    if (broken.offset < 0) {
        QVERIFY(file.resize(file.size() - 30));
    } else {
        QVERIFY(file.open(QIODevice::ReadWrite) && file.seek(file.size() - 22 + broken.offset));
        for (int byte = 0; byte < broken.width; ++byte)
            QVERIFY(file.putChar(char((broken.value >> (8 * byte)) & 0xff)));
        file.close();
    }

    const ArchiverRun run = handBack({archive, room.root()});

    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.message.startsWith(u"The archive %1 cannot be read: "_s.arg(archive)), qPrintable(run.message));
    QCOMPARE(QDir(room.root() + u"/PC01"_s).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
}

// An archive of more entries than the old end record counts keeps its count in the
// 64-bit end record; entries of every code page go back by the names they declare.
void TestArchiver::handBackReadsALargeDirectory()
{
    TestRoom room;
    room.makeFolder(u"room/PC01"_s);
    const QString archive = room.path(u"teacher/k.zip"_s);
    zip_t *zip = zip_open(platform::toNativeName(archive).constData(), ZIP_CREATE, nullptr);
    QVERIFY(zip);
    for (int folder = 0; folder < 0x10000; ++folder)
        QVERIFY(zip_dir_add(zip, u"PC01/d%1"_s.arg(folder).toUtf8().constData(), ZIP_FL_ENC_UTF_8) >= 0);
    // "Übung" as the old DOS code page writes it, with no UTF-8 flag.
    zip_source_t *data = zip_source_buffer(zip, "old", 3, 0);
    QVERIFY(zip_file_add(zip, "PC01/\x9a" "bung.doc", data, ZIP_FL_ENC_CP437) >= 0);
    data = zip_source_buffer(zip, "new", 3, 0);
    QVERIFY(zip_file_add(zip, "PC01/ärger.doc", data, ZIP_FL_ENC_UTF_8) >= 0);
    QCOMPARE(zip_close(zip), 0);
    QFile written(archive);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QVERIFY(written.readAll().contains("PK\x06\x06"));

    const ArchiverRun run = handBack({archive, room.root()});

    QCOMPARE(run.exitCode, 0);
    QCOMPARE(room.readFile(u"room/PC01/Übung.doc"_s), "old");
    QCOMPARE(room.readFile(u"room/PC01/ärger.doc"_s), "new");
    QCOMPARE(QDir(room.root() + u"/PC01"_s).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 2);
}

void TestArchiver::laterEntryOfAFileWins_data()
{
    QTest::addColumn<QByteArray>("later"); // "PC01/b.doc" is renamed to the earlier name in the bytes
    QTest::newRow("the same name twice") << QByteArray("PC01/b.doc");
    QTest::newRow("the same file by another spelling") << QByteArray("PC01/./a.doc");
}

// An archive that holds a file twice hands back its later entry, though the workers write
// entries side by side.
void TestArchiver::laterEntryOfAFileWins()
{
    QFETCH(QByteArray, later);
    TestRoom room;
    room.makeFolder(u"room/PC01"_s);
    const QString archive = room.path(u"teacher/k.zip"_s);
    // Many entries before the two, so that both wait for the workers side by side, and an
    // earlier one that takes longer to write than the later.
    std::vector<ArchiveChange> entries;
    for (int other = 0; other < 200; ++other)
        entries.push_back({u"PC01/other%1.doc"_s.arg(other).toUtf8(), "other"});
    QByteArray earlier(512 << 10, Qt::Uninitialized);
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32 *>(earlier.data()), earlier.size() / 4);
    entries.push_back({"PC01/a.doc", earlier});
    entries.push_back({later, "later"});
    QVERIFY(changeArchive(archive, entries));
    if (later == "PC01/b.doc") {
        QFile file(archive);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        QCOMPARE(bytes.count("PC01/b.doc"), 2); // its local header and its directory record
        bytes.replace("PC01/b.doc", "PC01/a.doc");
        QVERIFY(file.seek(0) && file.write(bytes) == bytes.size());
    }

    const ArchiverRun run = handBack({archive, room.root()});

    QCOMPARE(run.exitCode, 0);
    QCOMPARE(room.readFile(u"room/PC01/a.doc"_s), "later");
}

void TestArchiver::handBackSpeaksTheDesktopLanguage()
{
    TestRoom room;
    room.makeFolder(u"room/PC01"_s);
    const QString archive = room.path(u"teacher/k.zip"_s);
    QVERIFY(changeArchive(archive, {{"PC01/a.doc", "a"}, {"PC07/b.doc", "b"}}));

    const ArchiverRun run = runArchiver({u"-e"_s, archive, room.root()});

    QCOMPARE(run.exitCode, 3);
    QCOMPARE(run.message, u"1 Datei in 1 Schülerordner in %1 zurückgegeben.\nNicht zurückgegeben:\n"
                          "PC07/b.doc: der Raum hat keinen Schülerordner PC07"_s.arg(room.root()));
}

QTEST_MAIN(TestArchiver)
#include "tst_archiver.moc"
