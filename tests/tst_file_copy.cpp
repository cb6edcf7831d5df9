// SPDX-License-Identifier: GPL-3.0-or-later
// The copy of one file into a student folder: what a finished copy looks like, and that
// every failure leaves the target's folder as it was.

#include "platform/FaultInjection.h"
#include "platform/FileCopy.h"
#include "support/OwnedLink.h"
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
#include <vector>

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

// The prepared copy, or nothing with the error of its failure in `error`.
std::optional<platform::PreparedCopy> readyCopy(platform::Outcome<platform::PreparedCopy> outcome, int *error = nullptr)
{
    if (outcome)
        return std::move(outcome).value();
    if (error)
        *error = outcome.failure().error;
    return std::nullopt;
}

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
    return exitCodeInChild([&] { return platform::copyFileReplacing(source, target) ? 1 : 0; }, teacher) == 0;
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
    void copyCarriesNoSetIdBits_data();
    void copyCarriesNoSetIdBits();
    void sourceIsReadOnTheTrustedWay_data();
    void sourceIsReadOnTheTrustedWay();
    void onlyLeftoversOfEndedProgramsAreRemoved_data();
    void onlyLeftoversOfEndedProgramsAreRemoved();
    void twoProgramsCopyIntoOneRoomAtOnce();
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

    QVERIFY(!platform::copyFileReplacing(source, target));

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
    QTest::addColumn<int>("error"); // the failure's error, as the archiver reports it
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

    const platform::MaybeFailure failure = platform::copyFileReplacing(source, student + QStringLiteral("/sheet.txt"));
    QVERIFY(failure);
    QVERIFY(!failure->path.isEmpty());
    const int reported = failure->error;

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

    std::optional<platform::PreparedCopy> prepared = readyCopy(platform::prepareCopy(source, target));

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
        QVERIFY(!platform::commitCopy(std::move(*prepared)));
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

    QVERIFY(!platform::copyFileReplacing(source, path(QStringLiteral("student/sheet.txt"))));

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
        QVERIFY(!platform::copyFileReplacing(source, target));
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

    QVERIFY(!platform::copyFileReplacing(source, target));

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

    QVERIFY(!platform::copyFileReplacing(source, target));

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

    int reported = 0;
    std::optional<platform::PreparedCopy> prepared = readyCopy(platform::prepareCopy(source, target, &stop), &reported);
    if (when == u"waiting") {
        QVERIFY(prepared);
        platform::discardPreparedCopies();
        const platform::MaybeFailure failure = platform::commitCopy(std::move(*prepared));
        QVERIFY(failure);
        reported = failure->error;
        prepared.reset();
    }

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
    QVERIFY(!platform::copyFileReplacing(path(QStringLiteral("source/sheet.txt")), student + QStringLiteral("/sheet.txt")));
    QCOMPARE(everythingIn(student), (QStringList{QStringLiteral("film.bin"), QStringLiteral("sheet.txt")}));
    QCOMPARE(readFile(student + QStringLiteral("/film.bin")), QByteArray("old"));
}

void TestFileCopy::copyCarriesNoSetIdBits_data()
{
    QTest::addColumn<uint>("sourceMode");
    QTest::addColumn<uint>("targetMode"); // of the student's older file; 0: none there
    QTest::addColumn<bool>("unnamed");
    QTest::addColumn<uint>("expectedMode");
    for (const uint mode : {04755u, 02755u, 01777u, 06777u}) {
        // A new file: the source's permission bits less the umask (022).
        QTest::addRow("source %o, new file", mode) << mode << 0u << true << 0755u;
        // A replaced file: its own permission bits.
        QTest::addRow("older file %o", mode) << 0644u << mode << true << (mode & 0777);
    }
    QTest::newRow("source 6777 over an older file 6777, hidden file") << 06777u << 06777u << false << 0777u;
    QTest::newRow("source 6777, new hidden file") << 06777u << 0u << false << 0755u;
    QTest::newRow("older file 2775 of the student's, hidden file") << 0644u << 02775u << false << 0775u;
}

// A student leaves an empty file of mode 6777 under the name of a program the teacher
// hands out, or the teacher's own program is set-user-ID: no copy runs as the teacher or
// as the student. The replaced file stays the student's.
void TestFileCopy::copyCarriesNoSetIdBits()
{
    QFETCH(uint, sourceMode);
    QFETCH(uint, targetMode);
    QFETCH(bool, unnamed);
    QFETCH(uint, expectedMode);
    if (!unnamed)
        withoutUnnamedFiles();
    const Umask umaskInForce{022};
    const QString source = path(u"source/program"_s);
    const QString target = path(u"student/program"_s);
    writeFile(source, "#!/bin/sh\n");
    QCOMPARE(chmod(native(source).constData(), sourceMode), 0);
    const uid_t owner = geteuid() == 0 ? kNobody : geteuid();
    if (targetMode != 0) {
        writeFile(target, QByteArray());
        QCOMPARE(lchown(native(target).constData(), owner, gid_t(-1)), 0);
        QCOMPARE(chmod(native(target).constData(), targetMode), 0);
    }

    QVERIFY(!platform::copyFileReplacing(source, target));

    const struct stat copy = statusOf(target);
    QCOMPARE(uint(copy.st_mode & 07777), expectedMode);
    QCOMPARE(copy.st_uid, targetMode != 0 ? owner : geteuid());
    QCOMPARE(readFile(target), QByteArray("#!/bin/sh\n"));
    QCOMPARE(everythingIn(path(u"student"_s)), QStringList{u"program"_s});
}

void TestFileCopy::sourceIsReadOnTheTrustedWay_data()
{
    QTest::addColumn<QString>("way"); // to the source, from the temporary folder
    QTest::addColumn<bool>("copied");
    QTest::newRow("the teacher's own link to a source folder") << u"aktuell/sheet.txt"_s << true;
    QTest::newRow("the teacher's own link as the source") << u"source/teachers-link.txt"_s << true;
    QTest::newRow("a student's link as the source") << u"anna/loesung.txt"_s << false;
    QTest::newRow("a student's link on the way to the source") << u"anna/abgabe/sheet.txt"_s << false;
    QTest::newRow("a student's link at the end of the teacher's") << u"aktuell-anna/sheet.txt"_s << false;
}

// The teacher hands out a file from a student's folder; the student has swapped it, or a
// folder on the way to it, for a link to the teacher's grades. The copy fails (the link is
// not followed, as on the way to a student folder), the student's older file stays, and nothing of
// the grades is anywhere. The teacher's own links lead where they lead.
void TestFileCopy::sourceIsReadOnTheTrustedWay()
{
    QFETCH(QString, way);
    QFETCH(bool, copied);
    if (geteuid() != 0)
        QSKIP("giving a link to another owner takes root");
    const auto link = [&](const QString &to, const QString &name, uid_t owner) {
        makeLinkOwnedBy(path(to), path(name), owner);
    };
    QVERIFY(QDir().mkpath(path(u"2026"_s)) && QDir().mkpath(path(u"grades"_s)) && QDir().mkpath(path(u"anna"_s)));
    writeFile(path(u"2026/sheet.txt"_s), "the sheet");
    writeFile(path(u"source/sheet.txt"_s), "the sheet");
    writeFile(path(u"grades/sheet.txt"_s), "the grades");
    writeFile(path(u"grades/all.txt"_s), "the grades");
    QCOMPARE(chmod(native(path(u"grades/all.txt"_s)).constData(), 0600), 0);
    QCOMPARE(chown(native(path(u"anna"_s)).constData(), kNobody, kNoGroup), 0);
    link(u"2026"_s, u"aktuell"_s, geteuid());
    link(u"source/sheet.txt"_s, u"source/teachers-link.txt"_s, geteuid());
    link(u"grades/all.txt"_s, u"anna/loesung.txt"_s, kNobody);
    link(u"grades"_s, u"anna/abgabe"_s, kNobody);
    link(u"anna/abgabe"_s, u"aktuell-anna"_s, geteuid());
    const QString target = path(u"student/sheet.txt"_s);
    writeFile(target, "old");

    const platform::MaybeFailure failure = platform::copyFileReplacing(path(way), target);

    QCOMPARE(!failure, copied);
    QCOMPARE(readFile(target), copied ? QByteArray("the sheet") : QByteArray("old"));
    if (!copied)
        QCOMPARE(failure->cause(), platform::FailureCause::LinkNotFollowed);
    QCOMPARE(everythingIn(path(u"student"_s)), QStringList{u"sheet.txt"_s});
}

namespace {

// The name of the hidden copy that a program which ended while it prepared a copy into
// `folder` left there, made by a child process that ends without a word.
QString hiddenCopyOfAnEndedProgram(const QString &source, const QString &folder)
{
    const pid_t child = fork();
    if (child == 0) {
        withoutUnnamedFiles();
        // Never put in place nor dropped: _exit runs no destructor.
        const std::optional<platform::PreparedCopy> prepared = readyCopy(platform::prepareCopy(source, folder + u"/left.txt"_s));
        _exit(prepared ? 0 : 1);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return QString();
    const QStringList hidden = hiddenCopiesIn(folder);
    return hidden.size() == 1 ? hidden.first() : QString();
}

// The start time of process 1 in clock ticks after the boot, in base 36, as a hidden
// copy's name carries it.
QString startOfProcessOne()
{
    QFile stat(u"/proc/1/stat"_s);
    if (!stat.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 19 ? QString::number(fields.at(19).toULongLong(), 36) : QString();
}

} // namespace

void TestFileCopy::onlyLeftoversOfEndedProgramsAreRemoved_data()
{
    QTest::addColumn<QString>("leftover");
    QTest::addColumn<bool>("removed");
    QTest::newRow("of a program that ended") << u"ended"_s << true;
    QTest::newRow("of a program before this machine booted") << u"booted since"_s << true;
    QTest::newRow("of a process id now another process's") << u"id taken"_s << true;
    QTest::newRow("of a process still running") << u"running"_s << false;
    QTest::newRow("of another machine") << u"another machine"_s << false;
    QTest::newRow("of other process ids (a container)") << u"other ids"_s << false;
    QTest::newRow("a folder named like a leftover") << u"folder"_s << false;
    QTest::newRow("a student's file") << u".trelvix-notizen.txt"_s << false;
    QTest::newRow("of an older version, which names no maker") << u".trelvix-4711.1x2y3z-9qwe8rty"_s << false;
    QTest::newRow("of a still older version") << u".trelvix-3k9xq0az81mf"_s << false;
}

// The first copy into a folder removes the hidden copies that programs which have ended
// left there, and only those: whatever another program may still be writing, or
// TRELVIX could not have made, stays.
void TestFileCopy::onlyLeftoversOfEndedProgramsAreRemoved()
{
    QFETCH(QString, leftover);
    QFETCH(bool, removed);
    const QString student = path(u"student"_s);
    makeSource(path(u"source/sheet.txt"_s), "sheet");
    QString name = leftover;
    if (!leftover.startsWith(u'.')) {
        const QString ended = hiddenCopyOfAnEndedProgram(path(u"source/sheet.txt"_s), student);
        QVERIFY(!ended.isEmpty());
        // ".trelvix-", then machine, boot, process ids, process, start and a random part.
        QStringList parts = ended.mid(9).split(u'-');
        QCOMPARE(parts.size(), 6);
        if (leftover == u"booted since")
            parts[1] = u"0123456789ab"_s;
        else if (leftover == u"another machine")
            parts[0] = u"0123456789ab"_s;
        else if (leftover == u"other ids")
            parts[2] = u"1"_s;
        else if (leftover == u"id taken" || leftover == u"running")
            parts[3] = u"1"_s;
        if (leftover == u"id taken")
            parts[4] = u"1"_s;
        else if (leftover == u"running")
            parts[4] = startOfProcessOne();
        name = u".trelvix-"_s + parts.join(u'-');
        QVERIFY(QFile::rename(student + u'/' + ended, student + u'/' + name) || name == ended);
    }
    if (leftover == u"folder")
        QVERIFY(QFile::rename(student + u'/' + name, path(u"moved"_s)) && QDir().mkpath(student + u'/' + name));
    else if (name.startsWith(u".trelvix-") && !QFileInfo::exists(student + u'/' + name))
        writeFile(student + u'/' + name, "left behind");
    writeFile(student + u"/.notes"_s, "the student's");

    QVERIFY(!platform::copyFileReplacing(path(u"source/sheet.txt"_s), student + u"/sheet.txt"_s));

    QStringList expected{u".notes"_s, u"sheet.txt"_s};
    if (!removed)
        expected.prepend(name);
    expected.sort();
    QCOMPARE(everythingIn(student), expected);
}

// Two teachers copy into one room at once on a share without unnamed files: one program
// has prepared its copies into every student folder and waits to put them in place while
// the other copies into the same folders. Neither removes the other's hidden copies, and
// every copy of both lands.
void TestFileCopy::twoProgramsCopyIntoOneRoomAtOnce()
{
    constexpr int kFolders = 10;
    QStringList folders;
    for (int i = 1; i <= kFolders; ++i) {
        folders << path(u"room/PC%1"_s.arg(i, 2, 10, QChar(u'0')));
        QVERIFY(QDir().mkpath(folders.last()));
    }
    makeSource(path(u"source/a.txt"_s), "the first teacher's sheet");
    makeSource(path(u"source/b.txt"_s), "the second teacher's sheet");
    int ready[2];
    int go[2];
    QCOMPARE(pipe(ready), 0);
    QCOMPARE(pipe(go), 0);
    const auto closePipes = qScopeGuard([&] {
        for (const int end : {ready[0], ready[1], go[0], go[1]})
            close(end);
    });

    const pid_t other = fork();
    if (other == 0) {
        withoutUnnamedFiles();
        std::vector<platform::PreparedCopy> prepared;
        int failed = 0;
        for (const QString &folder : folders) {
            std::optional<platform::PreparedCopy> copy = readyCopy(platform::prepareCopy(path(u"source/a.txt"_s), folder + u"/a.txt"_s));
            if (copy)
                prepared.push_back(std::move(*copy));
            else
                ++failed;
        }
        char signal = '!';
        if (write(ready[1], &signal, 1) != 1 || read(go[0], &signal, 1) != 1)
            _exit(100);
        for (platform::PreparedCopy &copy : prepared)
            failed += platform::commitCopy(std::move(copy)) ? 1 : 0;
        _exit(failed);
    }
    QVERIFY(other > 0);
    pollfd prepared{ready[0], POLLIN, 0};
    const bool otherPrepared = poll(&prepared, 1, 30'000) == 1;
    int failed = 0;
    int waitingMeanwhile = 0;
    if (otherPrepared) {
        withoutUnnamedFiles();
        for (const QString &folder : folders) {
            failed += platform::copyFileReplacing(path(u"source/b.txt"_s), folder + u"/b.txt"_s) ? 1 : 0;
            waitingMeanwhile += int(hiddenCopiesIn(folder).size());
        }
    }
    const char signal = '!';
    const bool told = write(go[1], &signal, 1) == 1;
    int status = 0;
    QCOMPARE(waitpid(other, &status, 0), other);

    QVERIFY(otherPrepared && told);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0); // the other program's failed copies
    QCOMPARE(failed, 0);
    QCOMPARE(waitingMeanwhile, kFolders);
    for (const QString &folder : folders) {
        QCOMPARE(everythingIn(folder), (QStringList{u"a.txt"_s, u"b.txt"_s}));
        QCOMPARE(readFile(folder + u"/a.txt"_s), QByteArray("the first teacher's sheet"));
    }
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

    std::optional<platform::PreparedCopy> prepared = readyCopy(platform::prepareCopy(source, target));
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
    const platform::MaybeFailure failure = platform::commitCopy(std::move(*prepared));
    const bool landed = !failure;
    const int reported = failure ? failure->error : 0;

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
