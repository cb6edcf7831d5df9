// SPDX-License-Identifier: GPL-3.0-or-later
// Emptying one folder on disk: what goes and what stays, links never followed, spared
// folders never entered, any depth, changes to the tree during the run, real access
// rights, and failures told by full name.

#include "platform/FaultInjection.h"
#include "platform/FolderClearing.h"
#include "platform/NativeName.h"
#include "support/SecondAccount.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using platform::FileStep;

namespace {

// A temporary folder holding a student folder "student" and, beside it, a folder
// "outside" that the clearing must never touch.
class Room {
public:
    Room()
    {
        QVERIFY(m_dir.isValid());
        makeFolder(QStringLiteral("student"));
        writeFile(QStringLiteral("outside/precious.txt"));
        makeFolder(QStringLiteral("outside/sub"));
        writeFile(QStringLiteral("outside/sub/precious.txt"));
    }
    ~Room() { platform::setFaultInjector({}); }

    QString path(const QString &relative) const { return m_dir.filePath(relative); }
    QString student() const { return path(QStringLiteral("student")); }

    void makeFolder(const QString &relative) const { QVERIFY(QDir().mkpath(path(relative))); }
    // Names are written as bytes, so that a name that is not UTF-8 can be staged too.
    void writeFile(const QString &relative) const
    {
        QDir().mkpath(QFileInfo(path(relative)).absolutePath());
        const int fd = open(platform::toNativeName(path(relative)).constData(), O_WRONLY | O_CREAT, 0644);
        QVERIFY(fd >= 0);
        QCOMPARE(write(fd, "data", 4), 4);
        close(fd);
    }
    void link(const QString &relative, const QString &target) const
    {
        QVERIFY(QFile::link(target, path(relative)));
    }

    // Every entry below `relative`, links not followed, relative to it; folders end in "/".
    QStringList entriesBelow(const QString &relative) const
    {
        QStringList entries;
        listInto(entries, platform::toNativeName(path(relative)), QString());
        entries.sort();
        return entries;
    }

    QStringList outsideEntries() const { return entriesBelow(QStringLiteral("outside")); }

    // Clears the student folder, sparing the kept folders and the room named relative to
    // the temporary folder (an empty name for none); returns what stayed, relative to it.
    QStringList clear(bool withSubfolders, const QString &folder = QStringLiteral("student"),
                      const QStringList &kept = QStringList(), const QString &room = QString(),
                      QList<platform::Failure> *told = nullptr) const
    {
        QStringList keptFolders;
        for (const QString &relative : kept)
            keptFolders.append(relative.isEmpty() ? QString() : path(relative));
        const platform::SparedFolders spared(room.isEmpty() ? QString() : path(room), keptFolders);
        QStringList stayed;
        platform::clearFolder(path(folder), withSubfolders, spared,
                              [&](const platform::Failure &entry) {
                                  stayed.append(QDir(m_dir.path()).relativeFilePath(entry.path));
                                  if (told)
                                      told->append(entry);
                              });
        return stayed;
    }

private:
    static void listInto(QStringList &entries, const QByteArray &folder, const QString &prefix)
    {
        DIR *stream = opendir(folder.constData());
        QVERIFY(stream);
        while (const dirent *entry = readdir(stream)) {
            const QByteArray name(entry->d_name);
            if (name == "." || name == "..")
                continue;
            struct stat status;
            QCOMPARE(lstat((folder + '/' + name).constData(), &status), 0);
            const QString relative = prefix + platform::fromNativeName(name);
            if (!S_ISDIR(status.st_mode)) {
                entries.append(relative);
                continue;
            }
            entries.append(relative + u'/');
            listInto(entries, folder + '/' + name, relative + u'/');
        }
        closedir(stream);
    }

    QTemporaryDir m_dir;
};

const QString kNotUtf8 = platform::fromNativeName("name \xff\xfe.txt");

const QStringList kOutside{QStringLiteral("precious.txt"), QStringLiteral("sub/"), QStringLiteral("sub/precious.txt")};

// Runs `action` in a child process with the access rights of an ordinary account:
// "nobody" when the test runs as root (as in CI), else the test's own account. The
// child's exit code is `action`'s result, or 125 when the account could not be taken.
int runAsOrdinaryAccount(const std::function<int()> &action)
{
    return exitCodeInChild(action, geteuid() == 0 ? std::optional<Account>(Account{}) : std::nullopt);
}

mode_t modeOf(const QString &path)
{
    struct stat status;
    return lstat(platform::toNativeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
}

int openDescriptorCount() { return QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(); }

} // namespace

class TestFolderClearing : public QObject {
    Q_OBJECT
private slots:
    void clearsByRule_data();
    void clearsByRule();
    void linkedStudentFolderIsClearedAndStays();
    void missingOrPlainFolderHasNothingToClear();
    void linkToAMissingFolderIsTold();
    void failuresAreToldByFullName_data();
    void failuresAreToldByFullName();
    void onlyTheFolderGetsItsWriteBitBack_data();
    void onlyTheFolderGetsItsWriteBitBack();
    void sparedFolderIsNeverEmptied_data();
    void sparedFolderIsNeverEmptied();
    void linkOnTheWayIsFollowedByItsOwner_data();
    void linkOnTheWayIsFollowedByItsOwner();
    void folderSwappedForLinkDuringTheRunGoesAsLink();
    void folderMovedAwayDuringTheRunStopsTheClearing();
    void deepChainClearsWithFewDescriptors();
};

void TestFolderClearing::clearsByRule_data()
{
    QTest::addColumn<bool>("withSubfolders");
    QTest::addColumn<QStringList>("remaining");

    const QStringList hiddenFolders{QStringLiteral(".hidden folder/"), QStringLiteral(".hidden folder/keep.txt")};
    QTest::newRow("files only")
        << false
        << (hiddenFolders
            + QStringList{QStringLiteral("empty/"), QStringLiteral("sub/"), QStringLiteral("sub/.hidden in sub/"),
                          QStringLiteral("sub/.hidden in sub/keep.txt"), QStringLiteral("sub/deeper/"),
                          QStringLiteral("sub/deeper/file.txt"), QStringLiteral("sub/file.txt"),
                          QStringLiteral("sub/link in sub")});
    // "sub" stays because it holds a hidden folder; that is the rule, not a failure.
    QTest::newRow("with subfolders")
        << true
        << (hiddenFolders
            + QStringList{QStringLiteral("sub/"), QStringLiteral("sub/.hidden in sub/"),
                          QStringLiteral("sub/.hidden in sub/keep.txt")});
}

void TestFolderClearing::clearsByRule()
{
    QFETCH(bool, withSubfolders);
    QFETCH(QStringList, remaining);
    Room room;
    room.writeFile(QStringLiteral("student/plain.txt"));
    room.writeFile(QStringLiteral("student/no extension"));
    room.writeFile(QStringLiteral("student/.hidden file"));
    room.writeFile(QStringLiteral("student/read-only.txt"));
    QFile::setPermissions(room.path(QStringLiteral("student/read-only.txt")), QFile::ReadOwner);
    room.writeFile(QStringLiteral("student/.hidden folder/keep.txt"));
    room.makeFolder(QStringLiteral("student/empty"));
    room.writeFile(QStringLiteral("student/sub/file.txt"));
    room.writeFile(QStringLiteral("student/sub/deeper/file.txt"));
    room.writeFile(QStringLiteral("student/sub/.hidden in sub/keep.txt"));
    // Links to the outside, in the student folder and below it: the links go, never
    // what they point to.
    room.link(QStringLiteral("student/link to folder"), room.path(QStringLiteral("outside")));
    room.link(QStringLiteral("student/.hidden link"), room.path(QStringLiteral("outside/sub")));
    room.link(QStringLiteral("student/link to file"), room.path(QStringLiteral("outside/precious.txt")));
    room.link(QStringLiteral("student/dangling link"), room.path(QStringLiteral("nowhere")));
    room.link(QStringLiteral("student/sub/link in sub"), room.path(QStringLiteral("outside")));

    QCOMPARE(room.clear(withSubfolders), QStringList());
    QCOMPARE(room.entriesBelow(QStringLiteral("student")), remaining);
    QCOMPARE(room.outsideEntries(), kOutside);
}

void TestFolderClearing::linkedStudentFolderIsClearedAndStays()
{
    Room room;
    room.writeFile(QStringLiteral("real/file.txt"));
    room.writeFile(QStringLiteral("real/sub/file.txt"));
    room.link(QStringLiteral("linked"), room.path(QStringLiteral("real")));

    QCOMPARE(room.clear(true, QStringLiteral("linked")), QStringList());
    QVERIFY(QFileInfo(room.path(QStringLiteral("linked"))).isSymLink());
    QCOMPARE(room.entriesBelow(QStringLiteral("real")), QStringList());
}

void TestFolderClearing::missingOrPlainFolderHasNothingToClear()
{
    Room room;
    room.writeFile(QStringLiteral("plain"));
    QCOMPARE(room.clear(true, QStringLiteral("missing")), QStringList());
    QCOMPARE(room.clear(true, QStringLiteral("plain")), QStringList());
    QVERIFY(QFileInfo::exists(room.path(QStringLiteral("plain"))));
}

// A student folder kept elsewhere whose folder is gone is not a folder with nothing in
// it: it cannot be reached, and is told so.
void TestFolderClearing::linkToAMissingFolderIsTold()
{
    Room room;
    QVERIFY(QFile::link(room.path(QStringLiteral("gone")), room.path(QStringLiteral("linked"))));
    QList<platform::Failure> told;
    QCOMPARE(room.clear(true, QStringLiteral("linked"), {}, {}, &told), QStringList{QStringLiteral("linked")});
    QCOMPARE(told.size(), 1);
    QCOMPARE(told.first().step, platform::FailedStep::Open);
    QCOMPARE(told.first().error, ENOENT);
}

void TestFolderClearing::failuresAreToldByFullName_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("failing"); // below the student folder
    QTest::addColumn<QStringList>("stayed");
    QTest::addColumn<QStringList>("remaining"); // "?": as the folder's order has it
    QTest::addColumn<int>("toldStep");

    QTest::newRow("file that will not go")
        << int(FileStep::DeleteFile) << QStringLiteral("stuck.txt") << QStringList{QStringLiteral("student/stuck.txt")}
        << QStringList{QStringLiteral("stuck.txt")} << int(platform::FailedStep::Remove);
    // The folders holding it stay too, but the file says all there is to say.
    QTest::newRow("deep file that will not go")
        << int(FileStep::DeleteFile) << QStringLiteral("sub/deeper/stuck.txt")
        << QStringList{QStringLiteral("student/sub/deeper/stuck.txt")}
        << QStringList{QStringLiteral("sub/"), QStringLiteral("sub/deeper/"), QStringLiteral("sub/deeper/stuck.txt")}
        << int(platform::FailedStep::Remove);
    QTest::newRow("folder that will not go")
        << int(FileStep::RemoveFolder) << QStringLiteral("sub/deeper") << QStringList{QStringLiteral("student/sub/deeper")}
        << QStringList{QStringLiteral("sub/"), QStringLiteral("sub/deeper/")} << int(platform::FailedStep::Remove);
    QTest::newRow("name that is not UTF-8")
        << int(FileStep::DeleteFile) << kNotUtf8 << QStringList{QStringLiteral("student/") + kNotUtf8}
        << QStringList{kNotUtf8} << int(platform::FailedStep::Remove);
    // The listing of sub/deeper breaks off at stuck.txt: what it read before is cleared,
    // the folder is named.
    QTest::newRow("a listing that breaks off")
        << int(FileStep::ListEntry) << QStringLiteral("sub/deeper/stuck.txt")
        << QStringList{QStringLiteral("student/sub/deeper")} << QStringList{QStringLiteral("?")}
        << int(platform::FailedStep::List);
}

void TestFolderClearing::failuresAreToldByFullName()
{
    QFETCH(int, step);
    QFETCH(QString, failing);
    QFETCH(QStringList, stayed);
    QFETCH(QStringList, remaining);
    QFETCH(int, toldStep);
    Room room;
    room.writeFile(QStringLiteral("student/other.txt"));
    room.writeFile(QStringLiteral("student/stuck.txt"));
    room.writeFile(QStringLiteral("student/") + kNotUtf8);
    room.writeFile(QStringLiteral("student/sub/deeper/other.txt"));
    room.writeFile(QStringLiteral("student/sub/deeper/stuck.txt"));

    const QString failingName = room.path(QStringLiteral("student/") + failing);
    QStringList asked;
    platform::setFaultInjector([&](FileStep askedStep, const QString &fullName) {
        asked.append(fullName);
        return askedStep == FileStep(step) && fullName == failingName ? EACCES : 0;
    });
    QList<platform::Failure> told;
    QCOMPARE(room.clear(true, QStringLiteral("student"), {}, {}, &told), stayed);
    for (const platform::Failure &failure : told) {
        QCOMPARE(int(failure.step), toldStep);
        QCOMPARE(failure.error, EACCES);
    }
    if (remaining != QStringList{QStringLiteral("?")})
        QCOMPARE(room.entriesBelow(QStringLiteral("student")), remaining);
    else
        QVERIFY(room.entriesBelow(QStringLiteral("student")).contains(QStringLiteral("sub/deeper/stuck.txt")));
    QVERIFY(asked.contains(room.path(QStringLiteral("student/sub/deeper/other.txt"))));
    unlink(platform::toNativeName(failingName).constData()); // Qt's clean-up cannot name it
}

void TestFolderClearing::onlyTheFolderGetsItsWriteBitBack_data()
{
    QTest::addColumn<bool>("ownFolder"); // the student folder belongs to the clearing account
    QTest::addColumn<bool>("emptied");
    QTest::newRow("read-only folder of one's own: it gets its write bit and is emptied") << true << true;
    QTest::newRow("folder of another account: its entries stay") << false << false;
}

// A student folder without a write bit holds a hard link to a read-only file outside the
// room, which the clearing account owns. When the link will not go, the folder it lies
// in may get its write bit back; the file shared with the outside never does.
void TestFolderClearing::onlyTheFolderGetsItsWriteBitBack()
{
    QFETCH(bool, ownFolder);
    QFETCH(bool, emptied);
    const bool asRoot = geteuid() == 0;
    if (!ownFolder && !asRoot)
        QSKIP("a folder of another account needs root to be made");
    Room room;
    const QString answers = room.path(QStringLiteral("outside/answers.txt"));
    const QString link = room.path(QStringLiteral("student/answers.txt"));
    room.writeFile(QStringLiteral("outside/answers.txt"));
    QCOMPARE(::link(platform::toNativeName(answers).constData(), platform::toNativeName(link).constData()), 0);
    room.writeFile(QStringLiteral("student/notes.txt"));
    QCOMPARE(chmod(platform::toNativeName(room.path(QString())).constData(), 0755), 0);
    QCOMPARE(chmod(platform::toNativeName(room.path(QStringLiteral("outside"))).constData(), 0755), 0);
    if (asRoot) {
        QCOMPARE(chown(platform::toNativeName(answers).constData(), kNobody, kNobody), 0);
        if (ownFolder)
            QCOMPARE(chown(platform::toNativeName(room.student()).constData(), kNobody, kNobody), 0);
    }
    QCOMPARE(chmod(platform::toNativeName(answers).constData(), 0444), 0);
    QCOMPARE(chmod(platform::toNativeName(room.student()).constData(), ownFolder ? 0555 : 0755), 0);

    const int stayed = runAsOrdinaryAccount([&] {
        int count = 0;
        platform::clearFolder(room.student(), true, {}, [&](const platform::Failure &) { ++count; });
        return count;
    });

    QCOMPARE(modeOf(answers), mode_t(0444));
    QCOMPARE(stayed, emptied ? 0 : 2);
    const QStringList bothStayed{QStringLiteral("answers.txt"), QStringLiteral("notes.txt")};
    QCOMPARE(room.entriesBelow(QStringLiteral("student")), emptied ? QStringList() : bothStayed);
    QCOMPARE(modeOf(room.student()), mode_t(0755)); // 0555 with the owner write bit, or as it was
}

void TestFolderClearing::sparedFolderIsNeverEmptied_data()
{
    QTest::addColumn<QString>("cleared");
    QTest::addColumn<QStringList>("spared");
    QTest::addColumn<QString>("room"); // none when empty
    QTest::addColumn<bool>("told");
    QTest::addColumn<QStringList>("remainingOutside");

    const QString outside = QStringLiteral("outside");
    const QString link = QStringLiteral("student/link"); // to "outside"
    const QString deepLink = QStringLiteral("student/deep"); // to "outside/sub"
    const QString sub = QStringLiteral("outside/sub");
    const QString none;
    const QStringList subCleared{QStringLiteral("precious.txt"), QStringLiteral("sub/")};
    QTest::newRow("the spared folder itself") << outside << QStringList{outside} << none << true << kOutside;
    QTest::newRow("a folder holding a spared one") << outside << QStringList{sub} << none << true << kOutside;
    QTest::newRow("a link to a spared folder") << link << QStringList{outside} << none << true << kOutside;
    QTest::newRow("a link to a folder holding a spared one") << link << QStringList{sub} << none << true << kOutside;
    QTest::newRow("a spared folder that does not exist spares nothing")
        << link << QStringList{QStringLiteral("nowhere"), QString()} << none << false << QStringList();
    QTest::newRow("a folder inside a spared one") << sub << QStringList{outside} << none << true << kOutside;
    QTest::newRow("a link to a folder inside a spared one")
        << deepLink << QStringList{outside} << none << true << kOutside;
    QTest::newRow("a room inside a spared folder stays a room")
        << sub << QStringList{outside} << outside << false << subCleared;
    QTest::newRow("a spared folder inside the room stays spared")
        << deepLink << QStringList{outside} << QStringLiteral(".") << true << kOutside;
}

// A spared folder is told as an entry that stayed, and nothing in it goes, not even in
// files-only mode.
void TestFolderClearing::sparedFolderIsNeverEmptied()
{
    QFETCH(QString, cleared);
    QFETCH(QStringList, spared);
    QFETCH(QString, room);
    QFETCH(bool, told);
    QFETCH(QStringList, remainingOutside);
    Room folders;
    folders.link(QStringLiteral("student/link"), folders.path(QStringLiteral("outside")));
    folders.link(QStringLiteral("student/deep"), folders.path(QStringLiteral("outside/sub")));
    QCOMPARE(folders.clear(false, cleared, spared, room), told ? QStringList{cleared} : QStringList());
    QCOMPARE(folders.clear(true, cleared, spared, room), told ? QStringList{cleared} : QStringList());
    QCOMPARE(folders.outsideEntries(), remainingOutside);
}

void TestFolderClearing::linkOnTheWayIsFollowedByItsOwner_data()
{
    QTest::addColumn<bool>("asOrdinaryAccount");
    QTest::addColumn<uint>("owner"); // of the link "hop" on the way
    QTest::addColumn<bool>("followed");

    const uint root = 0;
    QTest::newRow("as root, root's link") << false << root << true;
    QTest::newRow("as root, another account's link") << false << uint(kNobody) << false;
    QTest::newRow("as an ordinary account, root's link") << true << root << true;
    QTest::newRow("as an ordinary account, its own link") << true << uint(kNobody) << true;
    QTest::newRow("as an ordinary account, another account's link") << true << uint(kNobody - 1) << false;
}

// The way to the cleared folder leads through the link "hop", deep inside it: the link is
// followed only when root or the account that clears owns it; else the folder it leads
// to stays whole and the cleared folder is told.
void TestFolderClearing::linkOnTheWayIsFollowedByItsOwner()
{
    QFETCH(bool, asOrdinaryAccount);
    QFETCH(uint, owner);
    QFETCH(bool, followed);
    if (geteuid() != 0)
        QSKIP("a link of another account needs root to be made");
    Room room;
    const QByteArray hop = platform::toNativeName(room.path(QStringLiteral("student/hop")));
    room.link(QStringLiteral("student/hop"), room.path(QStringLiteral("outside")));
    QCOMPARE(lchown(hop.constData(), uid_t(owner), gid_t(-1)), 0);
    for (const QString &folder : {QString(), QStringLiteral("student"), QStringLiteral("outside")})
        QCOMPARE(chmod(platform::toNativeName(room.path(folder)).constData(), 0755), 0);
    QCOMPARE(chown(platform::toNativeName(room.path(QStringLiteral("outside/sub"))).constData(), kNobody, kNobody), 0);
    const QString cleared = room.path(QStringLiteral("student/hop/sub"));
    const auto clear = [&] {
        int told = 0;
        platform::clearFolder(cleared, false, {}, [&](const platform::Failure &entry) { told += entry.path == cleared ? 1 : 100; });
        return told;
    };

    QCOMPARE(asOrdinaryAccount ? runAsOrdinaryAccount(clear) : clear(), followed ? 0 : 1);
    QCOMPARE(room.outsideEntries(),
             followed ? (QStringList{QStringLiteral("precious.txt"), QStringLiteral("sub/")}) : kOutside);
}

void TestFolderClearing::folderSwappedForLinkDuringTheRunGoesAsLink()
{
    Room room;
    room.writeFile(QStringLiteral("student/a/file.txt"));
    room.writeFile(QStringLiteral("student/b/file.txt"));
    bool swapped = false;
    platform::setFaultInjector([&](FileStep step, const QString &fullName) {
        if (step != FileStep::DeleteFile || swapped || !fullName.endsWith(QStringLiteral("/file.txt")))
            return 0;
        const QString sibling = fullName.contains(QStringLiteral("/a/")) ? QStringLiteral("b") : QStringLiteral("a");
        QDir().rename(room.path(QStringLiteral("student/") + sibling), room.path(QStringLiteral("moved away")));
        room.link(QStringLiteral("student/") + sibling, room.path(QStringLiteral("outside")));
        swapped = true;
        return 0;
    });
    QCOMPARE(room.clear(true), QStringList());
    QVERIFY(swapped);
    QCOMPARE(room.entriesBelow(QStringLiteral("student")), QStringList());
    QCOMPARE(room.outsideEntries(), kOutside);
    QCOMPARE(room.entriesBelow(QStringLiteral("moved away")), QStringList{QStringLiteral("file.txt")});
}

// Deep below the student folder (deeper than the folders the clearing keeps open), a
// folder of the path is moved out of the room. Whatever the clearing still does, it must
// not act on the folder the moved one now lies in, where an empty "c" and a "z" lie in
// wait; if it has lost its way back, it says where it stopped.
void TestFolderClearing::folderMovedAwayDuringTheRunStopsTheClearing()
{
    Room room;
    QString chain = QStringLiteral("student/top");
    for (int depth = 0; depth < 200; ++depth)
        chain += QStringLiteral("/c");
    room.writeFile(chain + QStringLiteral("/leaf.txt"));
    room.writeFile(QStringLiteral("student/top/z/file.txt"));
    room.makeFolder(QStringLiteral("outside/c"));
    room.writeFile(QStringLiteral("outside/z/precious.txt"));
    const QStringList outside = room.outsideEntries();

    bool moved = false;
    platform::setFaultInjector([&](FileStep step, const QString &fullName) {
        if (step == FileStep::DeleteFile && fullName.endsWith(QStringLiteral("/leaf.txt")))
            moved = QDir().rename(room.path(QStringLiteral("student/top/c")), room.path(QStringLiteral("outside/moved")));
        return 0;
    });
    const QStringList stayed = room.clear(true);
    QVERIFY(moved);
    QVERIFY2(stayed.isEmpty() || stayed == QStringList{QStringLiteral("student/top")}, qPrintable(stayed.join(u' ')));
    // What was moved had been emptied already; the folder itself was never reached again.
    QStringList expectedOutside = outside + QStringList{QStringLiteral("moved/")};
    expectedOutside.sort();
    QCOMPARE(room.outsideEntries(), expectedOutside);
}

void TestFolderClearing::deepChainClearsWithFewDescriptors()
{
    Room room;
    constexpr int kDepth = 5000; // "d/" 5000 times is far longer than PATH_MAX
    int fd = open(QFile::encodeName(room.student()).constData(), O_RDONLY | O_DIRECTORY);
    QVERIFY(fd >= 0);
    for (int depth = 1; depth <= kDepth; ++depth) {
        QCOMPARE(mkdirat(fd, "d", 0755), 0);
        const int child = openat(fd, "d", O_RDONLY | O_DIRECTORY);
        close(fd);
        fd = child;
        QVERIFY(fd >= 0);
        if (depth % 1000 == 0) {
            const int file = openat(fd, "read-only.txt", O_WRONLY | O_CREAT, 0444);
            QVERIFY(file >= 0);
            close(file);
        }
    }
    close(fd);

    // Room for a few dozen more descriptors than are open now, far fewer than the depth.
    const int openBefore = openDescriptorCount();
    rlimit saved;
    QCOMPARE(getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit tight = saved;
    tight.rlim_cur = rlim_t(openBefore + 100);
    QCOMPARE(setrlimit(RLIMIT_NOFILE, &tight), 0);
    const QStringList stayed = room.clear(true);
    setrlimit(RLIMIT_NOFILE, &saved);

    QCOMPARE(stayed, QStringList());
    QCOMPARE(room.entriesBelow(QStringLiteral("student")), QStringList());
    QCOMPARE(openDescriptorCount(), openBefore);
}

QTEST_GUILESS_MAIN(TestFolderClearing)
#include "tst_folder_clearing.moc"
