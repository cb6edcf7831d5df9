// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FileChecks.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Checks how platform::isExistingFile, isExistingFolder and findIgnoringCase answer for files,
// folders and links in a temporary folder. initTestCase() fills that folder once, before any data
// function or test runs, and the rows name its entries. The tests only read it, so they don't
// depend on each other's order.
class TestFileChecks : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void existence_data();
    void existence();
    void findsIgnoringCase_data();
    void findsIgnoringCase();

private:
    // Joins names without looking at the disk, so it also serves for entries that must not exist.
    QString path(const QString &name) const { return QDir(m_folder.path()).filePath(name); }
    QTemporaryDir m_folder;
};

void TestFileChecks::initTestCase()
{
    QVERIFY(m_folder.isValid());
    QVERIFY(QDir(m_folder.path()).mkdir("Room"));
    // The twins differ only in case and must be two files, so this needs a case-sensitive file
    // system.
    for (const char *name : {"Trelvix.INI", "twin.ini", "TWIN.INI"}) {
        QFile file(path(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QVERIFY(QFile::link(path("Room"), path("link-to-folder")));
    QVERIFY(QFile::link(path("Trelvix.INI"), path("link-to-file")));
    // Nothing creates "gone", so this link leads nowhere, and as a folder it is missing too.
    QVERIFY(QFile::link(path("gone"), path("dangling-link")));
}

void TestFileChecks::existence_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("isFile");
    QTest::addColumn<bool>("isFolder");
    QTest::newRow("file") << "Trelvix.INI" << true << false;
    QTest::newRow("folder") << "Room" << false << true;
    QTest::newRow("link to a file") << "link-to-file" << true << false;
    QTest::newRow("link to a folder") << "link-to-folder" << false << true;
    // Links are judged by what they lead to: without a target, both answers are false.
    QTest::newRow("dangling link") << "dangling-link" << false << false;
    QTest::newRow("missing") << "missing" << false << false;
    QTest::newRow("name in other case") << "trelvix.ini" << false << false;
}

void TestFileChecks::existence()
{
    QFETCH(QString, name);
    QFETCH(bool, isFile);
    QFETCH(bool, isFolder);
    QCOMPARE(platform::isExistingFile(path(name)), isFile);
    QCOMPARE(platform::isExistingFolder(path(name)), isFolder);
}

void TestFileChecks::findsIgnoringCase_data()
{
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QString>("expected");
    QTest::newRow("exact name") << path("Trelvix.INI") << path("Trelvix.INI");
    QTest::newRow("other case") << path("trelvix.ini") << path("Trelvix.INI");
    QTest::newRow("folder in other case") << path("ROOM") << path("Room");
    // With both twins present, each spelling must return itself; a search taking the first
    // caseless match would fail one of these two rows.
    QTest::newRow("exact name wins: lower") << path("twin.ini") << path("twin.ini");
    QTest::newRow("exact name wins: upper") << path("TWIN.INI") << path("TWIN.INI");
    QTest::newRow("no match: unchanged") << path("other.ini") << path("other.ini");
    QTest::newRow("missing folder: unchanged") << path("gone/trelvix.ini") << path("gone/trelvix.ini");
    // Bypasses path(), which would put the folder in front.
    QTest::newRow("empty path: unchanged") << QString() << QString();
}

void TestFileChecks::findsIgnoringCase()
{
    QFETCH(QString, asked);
    QFETCH(QString, expected);
    QCOMPARE(platform::findIgnoringCase(asked), expected);
}

QTEST_APPLESS_MAIN(TestFileChecks)
#include "tst_file_checks.moc"
