// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FaultInjection.h"
#include "platform/FolderSearch.h"
#include "platform/NativeName.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using platform::FolderSearch;
using platform::SearchFor;

// Column types of a data-driven test travel in a QVariant, so addColumn and QFETCH need this
// registration. It has to stand at global scope, since it specialises a template of Qt's own.
Q_DECLARE_METATYPE(platform::SearchFor)

namespace {

// The file stays empty and is closed when the QFile goes out of scope. A failed check marks the
// running test as failed but returns only from this helper, so the caller carries on with its next
// line.
void makeFile(const QString &path)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
}

void makeLink(const QString &target, const QString &link)
{
    // The link is symbolic and its target need not exist, which is what lets the room hold a
    // dangling one.
    QVERIFY2(QFile::link(target, link), qPrintable(link));
}

// Every entry a search gives, sorted, folders marked with a trailing "/" and entries that
// are neither folders nor plain files with a trailing "@".
QStringList everythingFound(const QString &pattern, SearchFor what)
{
    FolderSearch search(pattern, what);
    QStringList found;
    // An empty optional ends the loop both at the end of the listing and after a failure; this
    // helper does not tell the two apart.
    while (const auto entry = search.next()) {
        const QString mark = entry->isFolder ? QStringLiteral("/") : entry->isPlainFile ? QString() : QStringLiteral("@");
        found << entry->name + mark;
    }
    // A folder lists its entries in no promised order. The mark is part of the sorted string, so
    // expected lists must be sorted with their marks too.
    found.sort();
    return found;
}

} // namespace

// Qt Test runs initTestCase first, then each other test slot once for every row of its _data
// partner.
class TestFolderSearch : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void finds_data();
    void finds();
    void unopenableFolderFindsNothing_data();
    void unopenableFolderFindsNothing();
    void nameThatIsNotUtf8RoundTrips();
    void failuresAreTold_data();
    void failuresAreTold();
    void splitsPattern_data();
    void splitsPattern();

private:
    // Shared by the tests and removed with the test object. Its contents are fixed once
    // initTestCase is done: an entry added later would change the lists that other tests expect.
    QTemporaryDir m_room;
};

// A room with folders, a plain file, a pipe, hidden entries and links of every kind.
void TestFolderSearch::initTestCase()
{
    QVERIFY(m_room.isValid());
    const QDir room(m_room.path());
    QVERIFY(room.mkdir("PC01"));
    QVERIFY(room.mkdir("PC02"));
    QVERIFY(room.mkdir(".hidden-folder"));
    makeFile(room.filePath("pc03.txt"));
    makeFile(room.filePath(".hidden-file"));
    makeLink(room.filePath("PC01"), room.filePath("link-to-folder"));
    makeLink(room.filePath("pc03.txt"), room.filePath("link-to-file"));
    // Nothing named "gone" is ever created, so reading the status through this link fails with
    // ENOENT.
    makeLink(room.filePath("gone"), room.filePath("dangling-link"));
    // A pipe gives an entry that exists and can be read but is neither folder nor plain file.
    QCOMPARE(mkfifo(QFile::encodeName(room.filePath("pipe")).constData(), 0644), 0);
}

void TestFolderSearch::finds_data()
{
    QTest::addColumn<QString>("wildcard");
    QTest::addColumn<SearchFor>("what");
    QTest::addColumn<QStringList>("expected");

    // Links count as what they lead to: link-to-folder is a folder and link-to-file a plain file,
    // while the dangling link is neither.
    const QStringList allVisible = {"./", "../", "PC01/", "PC02/", "dangling-link@", "link-to-file",
                                    "link-to-folder/", "pc03.txt", "pipe@"};
    QTest::newRow("folders *.*: folders, plain files, dot entries, nothing hidden")
        << "*.*" << SearchFor::Folders << allVisible;
    QTest::newRow("folders *: the same") << "*" << SearchFor::Folders << allVisible;
    QTest::newRow("folders PC*: no dot entries, case ignored")
        << "PC*" << SearchFor::Folders << QStringList{"PC01/", "PC02/", "pc03.txt"};
    // "pc0?" takes PC01, but not pc03.txt, which has five characters after "pc0".
    QTest::newRow("folders pc0?: exactly one more character")
        << "pc0?" << SearchFor::Folders << QStringList{"PC01/", "PC02/"};
    QTest::newRow("folders .hidden*: hidden never found")
        << ".hidden*" << SearchFor::Folders << QStringList{};

    // link-to-folder is missing here because it counts as a folder, just like PC01.
    QTest::newRow("files *.*: every non-folder, hidden too")
        << "*.*" << SearchFor::Files
        << QStringList{".hidden-file", "dangling-link@", "link-to-file", "pc03.txt", "pipe@"};
    QTest::newRow("files .hidden*: hidden file, not hidden folder")
        << ".hidden*" << SearchFor::Files << QStringList{".hidden-file"};
    QTest::newRow("files PC*: folders left out") << "PC*" << SearchFor::Files << QStringList{"pc03.txt"};
}

void TestFolderSearch::finds()
{
    QFETCH(QString, wildcard);
    QFETCH(SearchFor, what);
    QFETCH(QStringList, expected);
    // Rows may be written in any order. "../" sorts before "./", for instance, because "." has a
    // lower code than "/".
    expected.sort();
    QCOMPARE(everythingFound(m_room.path() + "/" + wildcard, what), expected);
}

void TestFolderSearch::unopenableFolderFindsNothing_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::newRow("missing folder") << m_room.path() + "/missing/*.*";
    QTest::newRow("a file as folder") << m_room.path() + "/pc03.txt/*.*";
    QTest::newRow("a dangling link as folder") << m_room.path() + "/dangling-link/*";
}

void TestFolderSearch::unopenableFolderFindsNothing()
{
    QFETCH(QString, pattern);
    // Opening must fail in the same way whichever kind of entry is asked for.
    for (const SearchFor what : {SearchFor::Folders, SearchFor::Files}) {
        FolderSearch search(pattern, what);
        QVERIFY(!search.folderOpened());
        QVERIFY(!search.next().has_value());
        // This check returns on failure, so the lines below never dereference an empty optional.
        QVERIFY(search.failure());
        QCOMPARE(search.failure()->step, platform::FailedStep::Open);
        // Only a non-zero error is asked for, as the reason differs by row: a missing folder gives
        // ENOENT, a plain file used as a folder ENOTDIR.
        QVERIFY(search.failure()->error != 0);
    }
}

void TestFolderSearch::failuresAreTold_data()
{
    QTest::addColumn<int>("step");     // the step injected to fail, or -1
    QTest::addColumn<QString>("entry"); // where
    // "dangling-link 2" stands for ENOENT on that link, and 5 is the EIO that the injector
    // returns. The single entry "?" means the list is not compared.
    QTest::addColumn<QStringList>("unreadable"); // "name error" of each entry found unreadable
    QTest::addColumn<int>("listingError");       // the error the search ended with

    QTest::newRow("a link whose target is gone") << -1 << QString() << QStringList{"dangling-link 2"} << 0;
    QTest::newRow("a status that cannot be read")
        << int(platform::FileStep::ReadStatus) << "pc03.txt" << QStringList{"dangling-link 2", "pc03.txt 5"} << 0;
    // Whether the dangling link comes before PC02 depends on the folder's order.
    QTest::newRow("a listing that breaks off") << int(platform::FileStep::ListEntry) << "PC02" << QStringList{"?"} << 5;
}

// A search does not end in silence: an entry whose status cannot be read comes with its
// failure, and a listing that breaks off ends with one, after the entries read before it.
void TestFolderSearch::failuresAreTold()
{
    QFETCH(int, step);
    QFETCH(QString, entry);
    QFETCH(QStringList, unreadable);
    QFETCH(int, listingError);
    // Counted before the injector is set, or the injected failure would shorten this listing as
    // well.
    const qsizetype everyEntry = everythingFound(m_room.path() + "/*", SearchFor::Folders).size();
    const QString failing = m_room.path() + u'/' + entry;
    // The injector refers to local variables, so it must not outlive this function.
    platform::setFaultInjector([&](platform::FileStep asked, const QString &fullName) {
        // Just one step on one full path fails; 0 lets the real call decide.
        return int(asked) == step && fullName == failing ? EIO : 0;
    });
    // Cleared by a guard because a failing QCOMPARE returns early, and the injector would
    // otherwise reach into the tests that follow.
    const auto endInjection = qScopeGuard([] { platform::setFaultInjector({}); });

    FolderSearch search(m_room.path() + "/*", SearchFor::Folders);
    QStringList found;
    QStringList foundUnreadable;
    while (const auto next = search.next()) {
        found << next->name;
        if (next->unreadable) {
            QCOMPARE(next->unreadable->step, platform::FailedStep::Status);
            QCOMPARE(next->unreadable->path, m_room.path() + u'/' + next->name);
            QVERIFY(!next->isFolder && !next->isPlainFile);
            foundUnreadable << next->name + u' ' + QString::number(next->unreadable->error);
        }
    }
    foundUnreadable.sort();
    if (unreadable != QStringList{"?"})
        QCOMPARE(foundUnreadable, unreadable);
    if (!entry.isEmpty())
        QCOMPARE(found.contains(entry), step != int(platform::FileStep::ListEntry));
    // An unreadable status costs no entry, so the count stays whole; only a listing that breaks
    // off gives fewer.
    QCOMPARE(found.size() < everyEntry, listingError != 0);
    QCOMPARE(search.failure().has_value(), listingError != 0);
    if (listingError != 0) {
        QCOMPARE(search.failure()->step, platform::FailedStep::List);
        // A broken listing is reported against the folder, not against the entry where it stopped.
        QCOMPARE(search.failure()->path, m_room.path());
        QCOMPARE(search.failure()->error, listingError);
    }
}

// A name that is not UTF-8 is found, matched, and leads back to the very same file.
void TestFolderSearch::nameThatIsNotUtf8RoundTrips()
{
    // A folder of its own keeps the odd name out of the lists expected from m_room.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // In UTF-8 the byte E9 opens a three-byte sequence, which "." cannot continue. The path is put
    // together as bytes so that this one reaches the system unchanged.
    const QByteArray rawPath = platform::toNativeName(folder.path()) + "/caf\xE9.txt";
    const int created = ::open(rawPath.constData(), O_CREAT | O_WRONLY, 0644);
    QVERIFY(created >= 0);
    // QTemporaryDir cannot remove a name it cannot spell.
    const auto removeFile = qScopeGuard([&] { ::unlink(rawPath.constData()); });
    struct stat createdStatus {};
    QCOMPARE(fstat(created, &createdStatus), 0);
    ::close(created);

    // The "?" has to match the undecodable byte as a single character, and the capitals show that
    // case is ignored here too.
    FolderSearch search(folder.path() + "/CAF?.TXT", SearchFor::Files);
    QVERIFY(search.folderOpened());
    const auto entry = search.next();
    QVERIFY(entry.has_value());
    QVERIFY(!search.next().has_value());

    struct stat foundStatus {};
    const QByteArray foundPath = platform::toNativeName(folder.path() + "/" + entry->name);
    QCOMPARE(stat(foundPath.constData(), &foundStatus), 0);
    // Inode and device together identify a file, so this proves that the name leads back to the
    // file created above, not merely to one with a similar name.
    QCOMPARE(foundStatus.st_ino, createdStatus.st_ino);
    QCOMPARE(foundStatus.st_dev, createdStatus.st_dev);
}

void TestFolderSearch::splitsPattern_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("wildcard");
    QTest::newRow("folder and wildcard") << "/srv/room/PC*" << "/srv/room" << "PC*";
    QTest::newRow("relative folder") << "room/*.*" << "room" << "*.*";
    // The root keeps its separator, since cutting it off would leave an empty folder name.
    QTest::newRow("root folder") << "/*.*" << "/" << "*.*";
    QTest::newRow("no separator: current folder") << "PC*" << "." << "PC*";
    QTest::newRow("trailing separator: empty wildcard") << "/srv/room/" << "/srv/room" << "";
}

void TestFolderSearch::splitsPattern()
{
    QFETCH(QString, pattern);
    QFETCH(QString, folder);
    QFETCH(QString, wildcard);
    const platform::SplitPattern parts = platform::splitPattern(pattern);
    QCOMPARE(parts.folder, folder);
    QCOMPARE(parts.wildcard, wildcard);
}

// The tests need no event loop, so no application object is created. The moc output is included
// below because the Q_OBJECT class is defined in a source file.
QTEST_APPLESS_MAIN(TestFolderSearch)
#include "tst_folder_search.moc"
