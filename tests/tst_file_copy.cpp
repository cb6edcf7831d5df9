// SPDX-License-Identifier: GPL-3.0-or-later
// The copy of one file into a student folder: what a finished copy looks like, and that
// every failure leaves the target's folder as it was.

#include "platform/FaultInjection.h"
#include "platform/FileCopy.h"
#include "support/SecondAccount.h"

#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <cerrno>
#include <atomic>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

using platform::FileStep;
using namespace Qt::StringLiterals;

namespace {

const QDateTime kSourceTime = QDateTime::fromSecsSinceEpoch(946'684'800); // 1 Jan 2000

void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(file.write(content), content.size());
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Content that shows where a cut or a shift happened.
QByteArray patterned(qsizetype size)
{
    QByteArray data(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        data[i] = char((i * 7 + i / 4096) & 0xff);
    return data;
}

void makeSource(const QString &path, const QByteArray &content)
{
    writeFile(path, content);
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(kSourceTime, QFileDevice::FileModificationTime));
}

QByteArray native(const QString &path) { return QFile::encodeName(path); }

struct stat statusOf(const QString &path)
{
    struct stat status {};
    if (lstat(native(path).constData(), &status) != 0)
        qFatal("cannot stat %s", qPrintable(path));
    return status;
}

constexpr uid_t kSomeStudent = 4242;
constexpr gid_t kClassGroup = 4343; // the teacher's and the class's group
constexpr char kAccessAcl[] = "system.posix_acl_access";
constexpr char kDefaultAcl[] = "system.posix_acl_default";

// One entry of a POSIX ACL as the kernel keeps it in an extended attribute.
QByteArray aclEntry(quint16 tag, quint16 permissions, quint32 id = 0xFFFFFFFF)
{
    QByteArray bytes(8, Qt::Uninitialized);
    qToLittleEndian(tag, bytes.data());
    qToLittleEndian(permissions, bytes.data() + 2);
    qToLittleEndian(id, bytes.data() + 4);
    return bytes;
}

constexpr quint16 kNamedUser = 0x02;

// Owner rw, the given user rw, owning group r, mask rw, others `others`.
QByteArray aclGranting(uid_t user, quint16 others)
{
    QByteArray version(4, Qt::Uninitialized);
    qToLittleEndian(quint32(2), version.data());
    return version + aclEntry(0x01, 6) + aclEntry(kNamedUser, 6, user) + aclEntry(0x04, 4) + aclEntry(0x10, 6)
           + aclEntry(0x20, others);
}

QByteArray aclOf(const QString &path, const char *which = kAccessAcl)
{
    QByteArray acl(65536, Qt::Uninitialized);
    const ssize_t size = lgetxattr(native(path).constData(), which, acl.data(), size_t(acl.size()));
    return size < 0 ? QByteArray() : acl.left(size);
}

bool setAcl(const QString &path, const QByteArray &acl, const char *which = kAccessAcl)
{
    return lsetxattr(native(path).constData(), which, acl.constData(), size_t(acl.size()), 0) == 0;
}

// Runs the copy in a child process that is "nobody" and a member of the class's group,
// as a teacher without root rights is to the students' files. True when the copy
// succeeded there.
bool copyAsNobody(const QString &source, const QString &target)
{
    Account teacher;
    teacher.groups = {kClassGroup};
    return exitCodeInChild([&] { return platform::copyFileReplacing(source, target) ? 0 : 1; }, teacher) == 0;
}

// The umask in force for one test, and the earlier one back afterwards.
class Umask {
public:
    explicit Umask(mode_t mask) : m_earlier(umask(mask)) {}
    ~Umask() { umask(m_earlier); }

private:
    mode_t m_earlier;
};

// What a folder holds besides the given names: left-over temporary files show here.
QStringList everythingIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// Copies are made as where the file system has no unnamed files.
void withoutUnnamedFiles()
{
    platform::setFaultInjector([](FileStep step, const QString &) {
        return step == FileStep::MakeUnnamedFile ? EOPNOTSUPP : 0;
    });
}

QStringList hiddenCopiesIn(const QString &folder)
{
    return everythingIn(folder).filter(QRegularExpression(QStringLiteral("^\\.trelvix-")));
}

} // namespace

namespace {
int openDescriptors()
{
    const auto entries = std::filesystem::directory_iterator("/proc/self/fd");
    return int(std::distance(std::filesystem::begin(entries), std::filesystem::end(entries)));
}

// How much of a copy has been written beside `folder`: into a hidden file there, or into
// an unnamed file made in it (seen through this process's open descriptors).
qint64 partWrittenBeside(const QString &folder)
{
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (name.startsWith(u'.'))
            return QFileInfo(folder + u'/' + name).size();
    }
    for (const auto &entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        const std::string linked = std::filesystem::read_symlink(entry.path(), error).string();
        if (!error && linked.starts_with(QFile::encodeName(folder + QStringLiteral("/#")).toStdString())) {
            struct stat status {};
            if (stat(entry.path().c_str(), &status) == 0)
                return status.st_size;
        }
    }
    return -1;
}
} // namespace

class TestFileCopy : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void copiesAndReplaces_data();
    void copiesAndReplaces();
    void failureLeavesFolderAsItWas_data();
    void failureLeavesFolderAsItWas();
    void preparedCopyWaitsForItsCommit_data();
    void preparedCopyWaitsForItsCommit();
    void copiesFromAnotherFileSystem();
    void replacedFileStaysTheStudents_data();
    void replacedFileStaysTheStudents();
    void newFileIsMadeAsCpMakesIt_data();
    void newFileIsMadeAsCpMakesIt();
    void holesStayHoles_data();
    void holesStayHoles();
    void droppedCopyNeverLands_data();
    void droppedCopyNeverLands();
    void deadProgramLeavesNothingVisible_data();
    void deadProgramLeavesNothingVisible();
    void leftoversOfAnotherProgramAreRemoved();
    void targetChangedSincePrepareIsJudgedAgain_data();
    void targetChangedSincePrepareIsJudgedAgain();

private:
    bool fileSystemKeepsAcls();

    std::unique_ptr<QTemporaryDir> m_dir;
    QString path(const QString &relative) const { return m_dir->filePath(relative); }
};

bool TestFileCopy::fileSystemKeepsAcls()
{
    const QString probe = path(QStringLiteral("acl-probe"));
    writeFile(probe, QByteArray());
    const bool kept = setAcl(probe, aclGranting(kSomeStudent, 4));
    QFile::remove(probe);
    return kept;
}

void TestFileCopy::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir().mkpath(path(QStringLiteral("source"))));
    QVERIFY(QDir().mkpath(path(QStringLiteral("student"))));
    writeFile(path(QStringLiteral("outside.txt")), "teacher's own data");
}

void TestFileCopy::cleanup()
{
    platform::setFaultInjector({});
    m_dir.reset();
}

void TestFileCopy::copiesAndReplaces_data()
{
    QTest::addColumn<QString>("already"); // what stands under the target's name
    QTest::addColumn<qsizetype>("size");
    QTest::addColumn<uint>("expectedMode"); // the source's 0640, or the older file's 0664
    QTest::newRow("nothing yet") << QString() << qsizetype(1000) << 0640u;
    QTest::newRow("empty source") << QString() << qsizetype(0) << 0640u;
    QTest::newRow("older file") << QStringLiteral("file") << qsizetype(5000) << 0664u;
    QTest::newRow("longer older file") << QStringLiteral("long file") << qsizetype(10) << 0664u;
    QTest::newRow("planted link") << QStringLiteral("link") << qsizetype(1000) << 0640u;
    QTest::newRow("dangling link") << QStringLiteral("dangling") << qsizetype(1000) << 0640u;
    QTest::newRow("several copy pieces") << QString() << qsizetype(20) * 1024 * 1024 + 3 << 0640u;
}

void TestFileCopy::copiesAndReplaces()
{
    QFETCH(QString, already);
    QFETCH(qsizetype, size);
    QFETCH(uint, expectedMode);
    const Umask umaskInForce{022};
    const QString source = path(QStringLiteral("source/sheet.txt"));
    const QString target = path(QStringLiteral("student/sheet.txt"));
    const QByteArray content = patterned(size);
    makeSource(source, content);
    if (already == u"file")
        writeFile(target, "old");
    else if (already == u"long file")
        writeFile(target, QByteArray(100'000, 'x'));
    if (already.contains(u"file"))
        QCOMPARE(chmod(native(target).constData(), 0664), 0);
    else if (already == u"link")
        QVERIFY(QFile::link(path(QStringLiteral("outside.txt")), target));
    else if (already == u"dangling")
        QVERIFY(QFile::link(path(QStringLiteral("nowhere.txt")), target));

    QVERIFY(platform::copyFileReplacing(source, target));

    const QFileInfo copy(target);
    QVERIFY(!copy.isSymLink());
    QVERIFY(readFile(target) == content);
    struct stat status {};
    QCOMPARE(lstat(QFile::encodeName(target).constData(), &status), 0);
    QCOMPARE(uint(status.st_mode & 07777), expectedMode);
    QCOMPARE(copy.lastModified(), kSourceTime);
    QCOMPARE(everythingIn(path(QStringLiteral("student"))), QStringList{QStringLiteral("sheet.txt")});
    QCOMPARE(readFile(path(QStringLiteral("outside.txt"))), QByteArray("teacher's own data"));
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("nowhere.txt"))));
}

void TestFileCopy::failureLeavesFolderAsItWas_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<int>("error"); // errno after the failure, as the archiver reports it
    QTest::newRow("target without any write bit") << QStringLiteral("read-only") << EACCES;
    QTest::newRow("target is a folder") << QStringLiteral("folder target") << EISDIR;
    QTest::newRow("source gone") << QStringLiteral("no source") << ENOENT;
    QTest::newRow("source is a folder") << QStringLiteral("folder source") << EINVAL;
    QTest::newRow("source is a pipe") << QStringLiteral("pipe source") << EINVAL;
    QTest::newRow("student folder missing") << QStringLiteral("no student folder") << ENOENT;
    QTest::newRow("student folder is a file") << QStringLiteral("file as student folder") << ENOTDIR;
    QTest::newRow("disk full halfway") << QStringLiteral("disk full") << ENOSPC;
    QTest::newRow("rename refused") << QStringLiteral("rename refused") << EACCES;
}

void TestFileCopy::failureLeavesFolderAsItWas()
{
    QFETCH(QString, situation);
    QFETCH(int, error);
    QString source = path(QStringLiteral("source/sheet.txt"));
    QString student = path(QStringLiteral("student"));
    makeSource(source, patterned(3 * 1024 * 1024));
    const QByteArray old = "the student's own version";
    writeFile(path(QStringLiteral("student/sheet.txt")), old);

    qint64 partWrittenWhenAsked = -1;
    QString askedFor;
    if (situation == u"read-only") {
        QVERIFY(QFile::setPermissions(path(QStringLiteral("student/sheet.txt")), QFile::ReadOwner | QFile::ReadUser));
    } else if (situation == u"folder target") {
        student = path(QStringLiteral("student/deeper"));
        QVERIFY(QDir().mkpath(path(QStringLiteral("student/deeper/sheet.txt"))));
    } else if (situation == u"no source") {
        source = path(QStringLiteral("source/gone.txt"));
    } else if (situation == u"folder source") {
        source = path(QStringLiteral("source"));
    } else if (situation == u"pipe source") {
        source = path(QStringLiteral("source/pipe"));
        QCOMPARE(mkfifo(QFile::encodeName(source).constData(), 0644), 0);
    } else if (situation == u"no student folder") {
        student = path(QStringLiteral("student/missing"));
    } else if (situation == u"file as student folder") {
        student = path(QStringLiteral("student/sheet.txt"));
    } else {
        const FileStep failing = situation == u"disk full" ? FileStep::CopyData : FileStep::ReplaceTarget;
        platform::setFaultInjector([&, failing](FileStep step, const QString &fullName) {
            if (step != failing)
                return 0;
            askedFor = fullName;
            // The data are on their way: a file beside the target holds a part.
            partWrittenWhenAsked = partWrittenBeside(path(QStringLiteral("student")));
            return failing == FileStep::CopyData ? ENOSPC : EACCES;
        });
    }
    const QStringList before = everythingIn(path(QStringLiteral("student")));

    errno = 0;
    QVERIFY(!platform::copyFileReplacing(source, student + QStringLiteral("/sheet.txt")));
    const int reported = errno;

    QCOMPARE(reported, error);
    QCOMPARE(everythingIn(path(QStringLiteral("student"))), before);
    QCOMPARE(readFile(path(QStringLiteral("student/sheet.txt"))), old);
    if (situation == u"disk full" || situation == u"rename refused") {
        QCOMPARE(askedFor, path(QStringLiteral("student/sheet.txt")));
        QVERIFY(partWrittenWhenAsked > 0);
    }
}


void TestFileCopy::preparedCopyWaitsForItsCommit_data()
{
    QTest::addColumn<bool>("commit");
    QTest::addColumn<bool>("unnamed");
    QTest::newRow("unnamed, committed") << true << true;
    QTest::newRow("unnamed, dropped") << false << true;
    QTest::newRow("hidden file, committed") << true << false;
    QTest::newRow("hidden file, dropped") << false << false;
}

// Between the steps the target is the student's older file and the copy waits complete:
// unnamed where the file system offers that, else in a hidden file beside it; it holds its
// folder open, and an unnamed copy holds itself open too. The commit puts it in place with
// the older file's mode; dropping it leaves the folder as it was, and either closes what it
// held.
void TestFileCopy::preparedCopyWaitsForItsCommit()
{
    QFETCH(bool, commit);
    QFETCH(bool, unnamed);
    if (!unnamed)
        platform::setFaultInjector([](FileStep step, const QString &) {
            return step == FileStep::MakeUnnamedFile ? EOPNOTSUPP : 0;
        });
    const QString source = path(QStringLiteral("source/sheet.txt"));
    const QString target = path(QStringLiteral("student/sheet.txt"));
    const QByteArray content = patterned(300'000);
    makeSource(source, content);
    writeFile(target, "old");
    QCOMPARE(chmod(native(target).constData(), 0664), 0);
    const int descriptorsBefore = openDescriptors();

    std::optional<platform::PreparedCopy> prepared = platform::prepareCopy(source, target);

    QVERIFY(prepared);
    QCOMPARE(readFile(target), QByteArray("old"));
    const QStringList waiting = everythingIn(path(QStringLiteral("student")));
    if (unnamed) {
        QCOMPARE(openDescriptors(), descriptorsBefore + 2);
        QCOMPARE(waiting, QStringList{QStringLiteral("sheet.txt")});
    } else {
        QCOMPARE(openDescriptors(), descriptorsBefore + 1);
        QCOMPARE(waiting.size(), 2);
        QVERIFY(waiting.first().startsWith(u".trelvix-"));
        QVERIFY(readFile(path(QStringLiteral("student/")) + waiting.first()) == content);
    }

    if (commit)
        QVERIFY(platform::commitCopy(std::move(*prepared)));
    else
        prepared.reset();

    QCOMPARE(openDescriptors(), descriptorsBefore);
    QCOMPARE(everythingIn(path(QStringLiteral("student"))), QStringList{QStringLiteral("sheet.txt")});
    QVERIFY(readFile(target) == (commit ? content : QByteArray("old")));
    QCOMPARE(uint(statusOf(target).st_mode & 07777), 0664u);
}

// Files on two file systems cannot be copied inside the kernel; the plain way copies them.
void TestFileCopy::copiesFromAnotherFileSystem()
{
    QTemporaryDir elsewhere(QStringLiteral("/dev/shm/trelvix-test-XXXXXX"));
    struct stat here {}, there {};
    if (!elsewhere.isValid() || stat(QFile::encodeName(path(QString())).constData(), &here) != 0
        || stat(QFile::encodeName(elsewhere.path()).constData(), &there) != 0 || here.st_dev == there.st_dev)
        QSKIP("no second file system at /dev/shm");
    const QString source = elsewhere.filePath(QStringLiteral("sheet.txt"));
    const QByteArray content = patterned(3 * 1024 * 1024 + 17);
    makeSource(source, content);
    writeFile(path(QStringLiteral("student/sheet.txt")), "old");

    QVERIFY(platform::copyFileReplacing(source, path(QStringLiteral("student/sheet.txt"))));

    QVERIFY(readFile(path(QStringLiteral("student/sheet.txt"))) == content);
    QCOMPARE(QFileInfo(path(QStringLiteral("student/sheet.txt"))).lastModified(), kSourceTime);
    QCOMPARE(everythingIn(path(QStringLiteral("student"))), QStringList{QStringLiteral("sheet.txt")});
}

void TestFileCopy::replacedFileStaysTheStudents_data()
{
    QTest::addColumn<bool>("asNobody");
    QTest::addColumn<uint>("owner"); // of the student's file
    QTest::addColumn<uint>("mode");  // of the student's file
    QTest::addColumn<bool>("acl");   // the student's file has an ACL
    QTest::addColumn<bool>("folderDefaultAcl");
    QTest::addColumn<uint>("expectedOwner");
    QTest::newRow("root: owner, group and mode") << false << uint(kNobody) << 0664u << false << false << uint(kNobody);
    QTest::newRow("root: ACL too") << false << uint(kNobody) << 0664u << true << false << uint(kNobody);
    QTest::newRow("root: set-group-ID bit after the change of owner")
        << false << uint(kNobody) << 02775u << false << false << uint(kNobody);
    QTest::newRow("root: no ACL, whatever the folder's default")
        << false << uint(kNobody) << 0640u << false << true << uint(kNobody);
    QTest::newRow("nobody: mode, group and ACL, not the owner")
        << true << 0u << 0664u << true << false << uint(kNobody);
}

// The teacher's 0600 sheet replaces a student's file: the student can still open it.
void TestFileCopy::replacedFileStaysTheStudents()
{
    QFETCH(bool, asNobody);
    QFETCH(uint, owner);
    QFETCH(uint, mode);
    QFETCH(bool, acl);
    QFETCH(bool, folderDefaultAcl);
    QFETCH(uint, expectedOwner);
    if (geteuid() != 0)
        QSKIP("only root can hand the student's file to another owner");
    if ((acl || folderDefaultAcl) && !fileSystemKeepsAcls())
        QSKIP(qPrintable(u"the file system of %1 keeps no ACLs"_s.arg(m_dir->path())));
    const QString source = path(QStringLiteral("source/sheet.txt"));
    const QString target = path(QStringLiteral("student/sheet.txt"));
    writeFile(source, "the teacher's new sheet");
    QCOMPARE(chmod(native(source).constData(), 0600), 0);
    writeFile(target, "the student's old sheet");
    if (acl)
        QVERIFY(setAcl(target, aclGranting(kSomeStudent, 4)));
    if (folderDefaultAcl)
        QVERIFY(setAcl(path(u"student"_s), aclGranting(kSomeStudent, 4), kDefaultAcl));
    QCOMPARE(lchown(native(target).constData(), owner, kClassGroup), 0);
    QCOMPARE(chmod(native(target).constData(), mode), 0);
    const QByteArray aclBefore = aclOf(target);
    QCOMPARE(aclBefore.isEmpty(), !acl);

    if (asNobody) {
        QCOMPARE(chown(native(source).constData(), kNobody, kNoGroup), 0);
        QCOMPARE(chmod(native(m_dir->path()).constData(), 0755), 0);
        QCOMPARE(chmod(native(path(u"student"_s)).constData(), 0777), 0);
        QVERIFY(copyAsNobody(source, target));
    } else {
        QVERIFY(platform::copyFileReplacing(source, target));
    }

    QCOMPARE(readFile(target), QByteArray("the teacher's new sheet"));
    const struct stat copy = statusOf(target);
    QCOMPARE(uint(copy.st_uid), expectedOwner);
    QCOMPARE(copy.st_gid, kClassGroup);
    QCOMPARE(uint(copy.st_mode & 07777), mode);
    QCOMPARE(aclOf(target), aclBefore);
    QCOMPARE(everythingIn(path(u"student"_s)), QStringList{u"sheet.txt"_s});
}

void TestFileCopy::newFileIsMadeAsCpMakesIt_data()
{
    QTest::addColumn<uint>("mask");      // the umask
    QTest::addColumn<QString>("folder"); // how the student folder is set up
    QTest::addColumn<uint>("expectedMode");
    QTest::addColumn<bool>("expectedAcl");
    // The source is 0666 in every row.
    QTest::newRow("source's mode less the umask") << 027u << QString() << 0640u << false;
    QTest::newRow("set-group-ID folder gives its group") << 022u << u"setgid"_s << 0644u << false;
    QTest::newRow("default ACL instead of the umask") << 077u << u"default acl"_s << 0664u << true;
    QTest::newRow("link in the target's place: a new file") << 022u << u"link"_s << 0644u << false;
}

void TestFileCopy::newFileIsMadeAsCpMakesIt()
{
    QFETCH(uint, mask);
    QFETCH(QString, folder);
    QFETCH(uint, expectedMode);
    QFETCH(bool, expectedAcl);
    const QString student = path(u"student"_s);
    const QString source = path(QStringLiteral("source/sheet.txt"));
    const QString target = path(QStringLiteral("student/sheet.txt"));
    writeFile(source, "sheet");
    QCOMPARE(chmod(native(source).constData(), 0666), 0);
    gid_t expectedGroup = getegid();
    if (folder == u"setgid") {
        if (geteuid() != 0)
            QSKIP("only root can give the folder a group it is not a member of");
        QCOMPARE(chown(native(student).constData(), uid_t(-1), kClassGroup), 0);
        QCOMPARE(chmod(native(student).constData(), 02775), 0);
        expectedGroup = kClassGroup;
    } else if (folder == u"default acl") {
        if (!fileSystemKeepsAcls())
            QSKIP(qPrintable(u"the file system of %1 keeps no ACLs"_s.arg(m_dir->path())));
        QVERIFY(setAcl(student, aclGranting(kSomeStudent, 4), kDefaultAcl));
    } else if (folder == u"link") {
        writeFile(path(u"outside.txt"_s), "teacher's own data");
        QCOMPARE(chmod(native(path(u"outside.txt"_s)).constData(), 0600), 0);
        QVERIFY(QFile::link(path(u"outside.txt"_s), target));
    }
    const Umask umaskInForce{mode_t(mask)};

    QVERIFY(platform::copyFileReplacing(source, target));

    QCOMPARE(readFile(target), QByteArray("sheet"));
    const struct stat copy = statusOf(target);
    QCOMPARE(uint(copy.st_mode & 07777), expectedMode);
    QCOMPARE(copy.st_gid, expectedGroup);
    // The access ACL the folder's default gives a new file: the named user stays, with
    // the mask that the source's group bits leave.
    QCOMPARE(aclOf(target).isEmpty(), !expectedAcl);
    if (expectedAcl)
        QVERIFY(aclOf(target).contains(aclEntry(kNamedUser, 6, kSomeStudent)));
}

void TestFileCopy::holesStayHoles_data()
{
    QTest::addColumn<QList<qint64>>("dataAt"); // where 4 KiB of data stand in the 5 GiB
    const qint64 gib = qint64(1) << 30;
    QTest::newRow("data at the start, inside and at the end") << QList<qint64>{0, 2 * gib + 12345, 5 * gib - 4096};
    QTest::newRow("a hole at the start and at the end") << QList<qint64>{3 * gib};
}

// A 5 GiB disk image of a few kilobytes costs a few kilobytes in the student folder too.
void TestFileCopy::holesStayHoles()
{
    QFETCH(QList<qint64>, dataAt);
    constexpr qint64 kSize = qint64(5) << 30;
    const QString source = path(QStringLiteral("source/disk.img"));
    const QString target = path(QStringLiteral("student/disk.img"));
    {
        QFile image(source);
        QVERIFY(image.open(QIODevice::WriteOnly));
        QVERIFY(image.resize(kSize));
        for (const qint64 at : dataAt)
            QVERIFY(image.seek(at) && image.write(patterned(4096)) == 4096);
    }
    if (statusOf(source).st_blocks * 512 > 1 << 20)
        QSKIP("the file system of the temporary folder keeps no holes");

    QVERIFY(platform::copyFileReplacing(source, target));

    const struct stat copy = statusOf(target);
    QCOMPARE(qint64(copy.st_size), kSize);
    QVERIFY2(copy.st_blocks * 512 <= 1 << 20, qPrintable(u"%1 bytes on disk"_s.arg(copy.st_blocks * 512)));
    QFile image(target);
    QVERIFY(image.open(QIODevice::ReadOnly));
    for (const qint64 at : dataAt)
        QVERIFY(image.seek(at) && image.read(4096) == patterned(4096));
    // Between the data, and after the last of it, the copy reads as zeros.
    QVERIFY(image.seek(dataAt.first() + 4096) && image.read(4096) == QByteArray(4096, '\0'));
    QVERIFY(image.seek(kSize - 4096 * 2) && image.read(4096) == QByteArray(4096, '\0'));
}

void TestFileCopy::droppedCopyNeverLands_data()
{
    QTest::addColumn<QString>("when");
    QTest::addColumn<bool>("unnamed");
    QTest::newRow("stopped while written") << QStringLiteral("stop") << true;
    QTest::newRow("all dropped while written, unnamed") << QStringLiteral("written") << true;
    QTest::newRow("all dropped while written, hidden file") << QStringLiteral("written") << false;
    QTest::newRow("all dropped while waiting, unnamed") << QStringLiteral("waiting") << true;
    QTest::newRow("all dropped while waiting, hidden file") << QStringLiteral("waiting") << false;
}

// A copy of three pieces that is stopped, or dropped with all others, while its first
// piece is written goes no further than the next piece; one dropped while it waits is
// never put in place. Either way the student's file stays and nothing is left beside it.
void TestFileCopy::droppedCopyNeverLands()
{
    QFETCH(QString, when);
    QFETCH(bool, unnamed);
    const QString source = path(QStringLiteral("source/film.bin"));
    const QString target = path(QStringLiteral("student/film.bin"));
    makeSource(source, patterned(12 * 1024 * 1024));
    writeFile(target, "old");
    std::atomic_bool stop = false;
    platform::setFaultInjector([&](FileStep step, const QString &) {
        if (step == FileStep::MakeUnnamedFile)
            return unnamed ? 0 : EOPNOTSUPP;
        if (step == FileStep::CopyData && when == u"stop")
            stop = true;
        else if (step == FileStep::CopyData && when == u"written")
            platform::discardPreparedCopies();
        return 0;
    });

    errno = 0;
    std::optional<platform::PreparedCopy> prepared = platform::prepareCopy(source, target, &stop);
    if (when == u"waiting") {
        QVERIFY(prepared);
        platform::discardPreparedCopies();
        errno = 0;
        QVERIFY(!platform::commitCopy(std::move(*prepared)));
        prepared.reset();
    }
    const int reported = errno;

    QVERIFY(!prepared);
    QCOMPARE(reported, ECANCELED);
    QCOMPARE(everythingIn(path(QStringLiteral("student"))), QStringList{QStringLiteral("film.bin")});
    QCOMPARE(readFile(target), QByteArray("old"));
    QCOMPARE(platform::takeHiddenFilesLeft(), QStringList());
}

void TestFileCopy::deadProgramLeavesNothingVisible_data()
{
    QTest::addColumn<bool>("unnamed");
    QTest::newRow("unnamed") << true;
    QTest::newRow("hidden file") << false;
}

// A program killed while it prepares a copy leaves nothing a student sees where the
// file system has unnamed files; elsewhere its hidden file goes with the next copy into
// that folder.
void TestFileCopy::deadProgramLeavesNothingVisible()
{
    QFETCH(bool, unnamed);
    const QString student = path(QStringLiteral("student"));
    const QString source = path(QStringLiteral("source/film.bin"));
    makeSource(source, patterned(12 * 1024 * 1024));
    makeSource(path(QStringLiteral("source/sheet.txt")), "sheet");
    writeFile(student + QStringLiteral("/film.bin"), "old");
    int pipeEnds[2];
    QCOMPARE(pipe(pipeEnds), 0);

    const pid_t child = fork();
    if (child == 0) {
        platform::setFaultInjector([&](FileStep step, const QString &) {
            if (step == FileStep::MakeUnnamedFile)
                return unnamed ? 0 : EOPNOTSUPP;
            if (write(pipeEnds[1], "!", 1) == 1)
                pause(); // the first piece is written; here the program dies
            return 0;
        });
        platform::prepareCopy(source, student + QStringLiteral("/film.bin"));
        _exit(1);
    }
    QVERIFY(child > 0);
    pollfd halfway{pipeEnds[0], POLLIN, 0};
    const bool wasHalfway = poll(&halfway, 1, 30'000) == 1;
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    QVERIFY(wasHalfway);

    QCOMPARE(hiddenCopiesIn(student).size(), unnamed ? 0 : 1);
    if (!unnamed)
        withoutUnnamedFiles();
    QVERIFY(platform::copyFileReplacing(path(QStringLiteral("source/sheet.txt")), student + QStringLiteral("/sheet.txt")));
    QCOMPARE(everythingIn(student), (QStringList{QStringLiteral("film.bin"), QStringLiteral("sheet.txt")}));
    QCOMPARE(readFile(student + QStringLiteral("/film.bin")), QByteArray("old"));
}

// Hidden files of copies that another program left (of this version or an older one) are
// removed by the first copy into the folder; a folder of such a name and the student's
// own hidden files stay.
void TestFileCopy::leftoversOfAnotherProgramAreRemoved()
{
    const QString student = path(QStringLiteral("student"));
    makeSource(path(QStringLiteral("source/sheet.txt")), "sheet");
    for (const char *name : {".trelvix-3k9xq0az81mf", ".trelvix-4711.1x2y3z-9qwe8rty", ".notes"})
        writeFile(student + u'/' + QLatin1String(name), "left behind");
    QVERIFY(QDir().mkpath(student + QStringLiteral("/.trelvix-folder")));

    QVERIFY(platform::copyFileReplacing(path(QStringLiteral("source/sheet.txt")), student + QStringLiteral("/sheet.txt")));

    QCOMPARE(everythingIn(student),
             (QStringList{QStringLiteral(".notes"), QStringLiteral(".trelvix-folder"), QStringLiteral("sheet.txt")}));
}

void TestFileCopy::targetChangedSincePrepareIsJudgedAgain_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("unnamed");
    QTest::addColumn<int>("error");     // 0: the copy lands
    QTest::addColumn<uint>("mode");     // of what stands under the name afterwards
    QTest::addColumn<bool>("students"); // owned by the student afterwards

    QTest::newRow("made read-only") << QStringLiteral("read-only") << true << EACCES << 0444u << true;
    QTest::newRow("made a folder") << QStringLiteral("folder") << true << EISDIR << 0755u << false;
    QTest::newRow("saved anew by the student") << QStringLiteral("saved") << true << 0 << 0640u << true;
    QTest::newRow("new file, unnamed") << QStringLiteral("new") << true << 0 << 0600u << true;
    QTest::newRow("new file, hidden file") << QStringLiteral("new") << false << 0 << 0600u << true;
}

// What stands under the target's name changes between the prepare and the commit: the
// commit judges it as a copy begun at that moment would, and a file that is replaced
// keeps the owner and mode it has then.
void TestFileCopy::targetChangedSincePrepareIsJudgedAgain()
{
    QFETCH(QString, change);
    QFETCH(bool, unnamed);
    QFETCH(int, error);
    QFETCH(uint, mode);
    QFETCH(bool, students);
    if (!unnamed)
        withoutUnnamedFiles();
    const Umask umask(022);
    const QString source = path(QStringLiteral("source/sheet.txt"));
    const QString target = path(QStringLiteral("student/sheet.txt"));
    makeSource(source, "the teacher's sheet");
    if (change != u"new") {
        writeFile(target, "old");
        QCOMPARE(chown(native(target).constData(), kNobody, kNoGroup), 0);
        QCOMPARE(chmod(native(target).constData(), 0664), 0);
    }

    std::optional<platform::PreparedCopy> prepared = platform::prepareCopy(source, target);
    QVERIFY(prepared);
    if (change == u"read-only") {
        QCOMPARE(chmod(native(target).constData(), 0444), 0);
    } else if (change == u"folder") {
        QCOMPARE(unlink(native(target).constData()), 0);
        QVERIFY(QDir().mkpath(target));
    } else {
        const QString saved = path(QStringLiteral("saved"));
        writeFile(saved, "the student's");
        QCOMPARE(chown(native(saved).constData(), kNobody, kNoGroup), 0);
        QCOMPARE(chmod(native(saved).constData(), change == u"new" ? 0600 : 0640), 0);
        QCOMPARE(rename(native(saved).constData(), native(target).constData()), 0);
    }
    errno = 0;
    const bool landed = platform::commitCopy(std::move(*prepared));
    const int reported = errno;

    QCOMPARE(landed, error == 0);
    if (!landed)
        QCOMPARE(reported, error);
    const struct stat status = statusOf(target);
    QCOMPARE(uint(status.st_mode & 07777), mode);
    QCOMPARE(status.st_uid == kNobody, students);
    if (error != EISDIR)
        QCOMPARE(readFile(target), landed ? QByteArray("the teacher's sheet") : QByteArray("old"));
    QCOMPARE(everythingIn(path(QStringLiteral("student"))), QStringList{QStringLiteral("sheet.txt")});
}

QTEST_GUILESS_MAIN(TestFileCopy)
#include "tst_file_copy.moc"
