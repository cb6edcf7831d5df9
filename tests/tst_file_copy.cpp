// The copy of one file into a student folder: what a finished copy looks like, and that
// every failure leaves the target's folder as it was.

#include "platform/FaultInjection.h"
#include "platform/FileCopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <sys/types.h>

using platform::FileStep;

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

// What a folder holds besides the given names: left-over temporary files show here.
QStringList everythingIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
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
    void copiesFromAnotherFileSystem();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString path(const QString &relative) const { return m_dir->filePath(relative); }
};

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
    QTest::newRow("nothing yet") << QString() << qsizetype(1000);
    QTest::newRow("empty source") << QString() << qsizetype(0);
    QTest::newRow("older file") << QStringLiteral("file") << qsizetype(5000);
    QTest::newRow("longer older file") << QStringLiteral("long file") << qsizetype(10);
    QTest::newRow("planted link") << QStringLiteral("link") << qsizetype(1000);
    QTest::newRow("dangling link") << QStringLiteral("dangling") << qsizetype(1000);
    QTest::newRow("several copy pieces") << QString() << qsizetype(20) * 1024 * 1024 + 3;
}

void TestFileCopy::copiesAndReplaces()
{
    QFETCH(QString, already);
    QFETCH(qsizetype, size);
    const QString source = path(QStringLiteral("source/sheet.txt"));
    const QString target = path(QStringLiteral("student/sheet.txt"));
    const QByteArray content = patterned(size);
    makeSource(source, content);
    if (already == u"file")
        writeFile(target, "old");
    else if (already == u"long file")
        writeFile(target, QByteArray(100'000, 'x'));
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
    QCOMPARE(status.st_mode & 07777, mode_t(0640));
    QCOMPARE(copy.lastModified(), kSourceTime);
    QCOMPARE(everythingIn(path(QStringLiteral("student"))), QStringList{QStringLiteral("sheet.txt")});
    QCOMPARE(readFile(path(QStringLiteral("outside.txt"))), QByteArray("teacher's own data"));
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("nowhere.txt"))));
}

void TestFileCopy::failureLeavesFolderAsItWas_data()
{
    QTest::addColumn<QString>("situation");
    QTest::newRow("target without any write bit") << QStringLiteral("read-only");
    QTest::newRow("target is a folder") << QStringLiteral("folder target");
    QTest::newRow("source gone") << QStringLiteral("no source");
    QTest::newRow("source is a folder") << QStringLiteral("folder source");
    QTest::newRow("source is a pipe") << QStringLiteral("pipe source");
    QTest::newRow("student folder missing") << QStringLiteral("no student folder");
    QTest::newRow("student folder is a file") << QStringLiteral("file as student folder");
    QTest::newRow("disk full halfway") << QStringLiteral("disk full");
    QTest::newRow("rename refused") << QStringLiteral("rename refused");
}

void TestFileCopy::failureLeavesFolderAsItWas()
{
    QFETCH(QString, situation);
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
            // The data are on their way: a hidden file beside the target holds a part.
            for (const QString &name : everythingIn(path(QStringLiteral("student"))))
                if (name.startsWith(u'.'))
                    partWrittenWhenAsked = QFileInfo(path(QStringLiteral("student/") + name)).size();
            return failing == FileStep::CopyData ? ENOSPC : EACCES;
        });
    }
    const QStringList before = everythingIn(path(QStringLiteral("student")));

    QVERIFY(!platform::copyFileReplacing(source, student + QStringLiteral("/sheet.txt")));

    QCOMPARE(everythingIn(path(QStringLiteral("student"))), before);
    QCOMPARE(readFile(path(QStringLiteral("student/sheet.txt"))), old);
    if (situation == u"disk full" || situation == u"rename refused") {
        QCOMPARE(askedFor, path(QStringLiteral("student/sheet.txt")));
        QVERIFY(partWrittenWhenAsked > 0);
    }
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

QTEST_GUILESS_MAIN(TestFileCopy)
#include "tst_file_copy.moc"
