// SPDX-License-Identifier: GPL-3.0-or-later
// What the archiver writes when files change between the walk and the writing: every other
// file goes into the entry of its own name; a file saved again is taken as it stands, and
// one that is no plain file any more is passed over and named, an earlier entry of its
// name staying as it was; and the archive is written once however often a student saves.
// Run in the test's own process, so that a file can be changed at the very moment it is
// to be read.

#include "platform/FaultInjection.h"
#include "platform/NativeName.h"
#include "support/ArchiveEntries.h"
#include "support/TestRoom.h"
#include "zip/ZipRun.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QHash>
#include <QSet>
#include <QTest>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// Keeps the closing message; the work runs on the calling thread.
class RecordingReporter : public archiver::ZipReporter {
public:
    void carryOut(const std::function<void()> &work) override { work(); }
    void waiting(const QString &) override {}
    void collecting(const QString &, qsizetype) override {}
    void writing(const QString &, double) override {}
    void handingBack(const QString &, const QString &, double) override {}
    bool cancelled() const override { return false; }
    void finished(archiver::ZipOutcome, const QString &text) override { message = text; }

    QString message;
};

// A name that is not UTF-8, as a Windows client may leave it; below the room, it lies in
// the linked student folder PC09.
const QByteArray kForeignName = "\xfc" "bung.doc";

// Three student folders, one of them linked into the room, each file holding its own entry
// name, and an archive that already holds PC01/aufsatz.doc ("earlier").
struct SwapRoom {
    TestRoom room;
    QString archive = room.path(u"teacher/k.zip"_s);
    QByteArray earlier;
    QStringList files;   // below the room, as the teacher sees them
    QStringList entries; // their entry names, in the same order

    SwapRoom()
    {
        room.writeFile(u"room/PC01/aufsatz.doc"_s, "earlier");
        RecordingReporter reporter;
        QCOMPARE(archiver::runZip(request(), reporter), archiver::kZipWritten);
        earlier = room.readFile(u"teacher/k.zip"_s);

        for (const QString &folder : {u"elsewhere/pc09"_s, u"room/PC01/Entwurf"_s, u"room/PC02"_s})
            room.makeFolder(folder);
        QVERIFY(QFile::link(room.path(u"elsewhere/pc09"_s), room.path(u"room/PC09"_s)));
        for (const QString &folder : {u"PC01"_s, u"PC01/Entwurf"_s, u"PC02"_s, u"PC09"_s}) {
            for (int file = 0; file < 8; ++file)
                add(folder + u"/arbeit%1.doc"_s.arg(file), {});
        }
        add(u"PC01/aufsatz.doc"_s, {});
        add(u"PC09/"_s + platform::fromNativeName(kForeignName), u"PC09/übung.doc"_s);
    }

    archiver::ZipRequest request() const { return {archive, {room.root() + u"/*.doc"_s}, true}; }

    // `entry`: its name in the archive, when it is not `below`.
    void add(const QString &below, const QString &entry)
    {
        // Written byte for byte: Qt cannot name a file whose name is not UTF-8.
        const QString full = room.root() + u'/' + below;
        FILE *file = std::fopen(platform::toNativeName(full).constData(), "w");
        QVERIFY2(file, qPrintable(full));
        std::fputs((entry.isEmpty() ? below : entry).toUtf8().constData(), file);
        std::fclose(file);
        files.append(full);
        entries.append(entry.isEmpty() ? below : entry);
    }
};

// How often each file was opened to be read into the archive: once a round of the writing.
class ReadCounts {
public:
    int of(const QString &fullName) const
    {
        const QMutexLocker lock(&m_mutex);
        return m_counts.value(fullName);
    }
    int most() const
    {
        const QMutexLocker lock(&m_mutex);
        int most = 0;
        for (const int count : m_counts)
            most = qMax(most, count);
        return most;
    }
    void count(const QString &fullName)
    {
        const QMutexLocker lock(&m_mutex);
        ++m_counts[fullName];
    }

private:
    mutable QMutex m_mutex;
    QHash<QString, int> m_counts;
};

// As soon as the writer is about to read one of `swapped`, puts a new file (or a folder)
// in its place; counts every read.
void swapWhenRead(const QStringList &swapped, bool byFolder, const std::shared_ptr<ReadCounts> &reads)
{
    auto done = std::make_shared<QSet<QString>>();
    auto mutex = std::make_shared<QMutex>();
    platform::setFaultInjector([=](platform::FileStep step, const QString &fullName) {
        if (step != platform::FileStep::ReadData)
            return 0;
        reads->count(fullName);
        const QMutexLocker lock(mutex.get());
        if (!swapped.contains(fullName) || done->contains(fullName))
            return 0;
        done->insert(fullName);
        const QByteArray target = platform::toNativeName(fullName);
        if (byFolder)
            return std::remove(target.constData()) == 0 && QDir().mkdir(fullName) ? 0 : EIO;
        const QByteArray swap = target + ".swap";
        if (FILE *file = std::fopen(swap.constData(), "w")) {
            std::fputs("swapped", file);
            std::fclose(file);
        }
        return std::rename(swap.constData(), target.constData()) == 0 ? 0 : EIO;
    });
}

// Saves `full` again as editors do: a new file put in its place.
void saveAgain(const QByteArray &full, const QByteArray &content)
{
    const QByteArray saving = full + ".saving";
    if (FILE *file = std::fopen(saving.constData(), "w")) {
        std::fwrite(content.constData(), 1, size_t(content.size()), file);
        std::fclose(file);
        std::rename(saving.constData(), full.constData());
    }
}

} // namespace

class TestArchiveWriting : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { platform::setFaultInjector({}); }
    void changedFilesAreTakenOrPassedOver_data();
    void changedFilesAreTakenOrPassedOver();
    void everyFileSwappedLeavesTheArchiveAlone();
    void aStudentWhoKeepsSavingCostsNoSecondWrite();
    void aListingThatBreaksOffIsNamed_data();
    void aListingThatBreaksOffIsNamed();
};

void TestArchiveWriting::changedFilesAreTakenOrPassedOver_data()
{
    QTest::addColumn<QList<int>>("swapped"); // positions in SwapRoom::files: PC01 0-7, PC01/Entwurf 8-15,
                                             // PC02 16-23, PC09 24-31, PC01/aufsatz.doc 32, the foreign name 33
    QTest::addColumn<bool>("byFolder");      // a folder in its place; else the file saved again

    QList<int> allButOneInEachFolder;
    for (int position = 0; position < 34; ++position) {
        if (position != 0 && position != 16 && position != 24)
            allButOneInEachFolder.append(position);
    }
    for (const bool byFolder : {false, true}) {
        const char *how = byFolder ? "a folder in its place" : "saved again";
        QTest::addRow("one file, %s", how) << QList<int>{3} << byFolder;
        QTest::addRow("a file with an earlier entry, %s", how) << QList<int>{32} << byFolder;
        QTest::addRow("a foreign name in a linked student folder, %s", how) << QList<int>{33} << byFolder;
        QTest::addRow("a file in each folder, %s", how) << QList<int>{5, 10, 20, 30, 33} << byFolder;
        QTest::addRow("all but one in each folder, %s", how) << allButOneInEachFolder << byFolder;
    }
}

// Each other entry holds its own file, whatever changed before it. A file saved again goes
// in as it stands, in the one round of the writing; each file that became a folder is
// passed over and named, one more each round.
void TestArchiveWriting::changedFilesAreTakenOrPassedOver()
{
    QFETCH(QList<int>, swapped);
    QFETCH(bool, byFolder);
    SwapRoom room;
    QStringList swappedFiles;
    for (const int position : swapped)
        swappedFiles.append(room.files.at(position));
    const auto reads = std::make_shared<ReadCounts>();
    swapWhenRead(swappedFiles, byFolder, reads);
    RecordingReporter reporter;

    const int status = archiver::runZip(room.request(), reporter);

    const QStringList entries = archiveEntries(room.archive);
    if (!byFolder) {
        QCOMPARE(status, archiver::kZipWritten);
        QCOMPARE(reporter.message, u"%1 files from 3 folders collected in %2."_s.arg(room.files.size()).arg(room.archive));
        QCOMPARE(entries.size(), room.files.size());
        QCOMPARE(reads->most(), 1);
    } else {
        QCOMPARE(status, archiver::kZipWrittenWithGaps);
        swappedFiles.sort();
        QCOMPARE(reporter.message,
                 u"%1 files from 3 folders collected in %2.\nNot readable and therefore not collected:\n%3"_s
                     .arg(room.files.size() - swapped.size())
                     .arg(room.archive, swappedFiles.mid(0, 5).join(u'\n')
                                            + (swappedFiles.size() > 5 ? u"\n…"_s : QString())));
        QCOMPARE(entries.size(), room.files.size() - swapped.size() + (swapped.contains(32) ? 1 : 0));
    }
    for (const QString &entry : entries) {
        const QByteArray content = entryContent(room.archive, entry);
        const qsizetype position = room.entries.indexOf(entry);
        if (!swapped.contains(int(position)))
            QCOMPARE(content, entry.toUtf8());
        else if (byFolder)
            QCOMPARE(content, "earlier"); // PC01/aufsatz.doc as the archive held it
        else
            QCOMPARE(content, "swapped");
    }
    QCOMPARE(QDir(room.room.home()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{u"k.zip"_s});
}

void TestArchiveWriting::everyFileSwappedLeavesTheArchiveAlone()
{
    SwapRoom room;
    swapWhenRead(room.files, true, std::make_shared<ReadCounts>());
    RecordingReporter reporter;

    const int status = archiver::runZip(room.request(), reporter);

    QCOMPARE(status, archiver::kZipFailed);
    QVERIFY2(reporter.message.startsWith(u"None of the files can be read:\n"_s), qPrintable(reporter.message));
    QVERIFY2(reporter.message.endsWith(u"The archive %1 stays as it was."_s.arg(room.archive)), qPrintable(reporter.message));
    QCOMPARE(room.room.readFile(u"teacher/k.zip"_s), room.earlier);
    QCOMPARE(QDir(room.room.home()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{u"k.zip"_s});
}

// A student re-saves 100 notes in a loop on a thread of her own while the archive is
// written: every file is read once (the archive is written once), and each note goes in
// as one of the versions she saved.
void TestArchiveWriting::aStudentWhoKeepsSavingCostsNoSecondWrite()
{
    TestRoom room;
    constexpr int kNotes = 100;
    QList<QByteArray> notes;
    for (int note = 0; note < kNotes; ++note) {
        room.writeFile(u"room/PC01/notiz%1.txt"_s.arg(note), "notiz 0");
        notes.append(platform::toNativeName(room.path(u"room/PC01/notiz%1.txt"_s.arg(note))));
    }
    const auto reads = std::make_shared<ReadCounts>();
    std::atomic<int> saves = 0;
    std::atomic<int> savesWhenWritingBegan = -1;
    platform::setFaultInjector([&, reads](platform::FileStep step, const QString &fullName) {
        if (step == platform::FileStep::ReadData) {
            int none = -1;
            savesWhenWritingBegan.compare_exchange_strong(none, saves.load());
            reads->count(fullName);
        }
        return 0;
    });
    std::atomic<bool> stop = false;
    std::thread student([&] {
        for (int round = 1; !stop; ++round) {
            for (const QByteArray &note : notes)
                saveAgain(note, "notiz " + QByteArray::number(round));
            saves += kNotes;
        }
    });
    RecordingReporter reporter;
    const QString archive = room.path(u"teacher/k.zip"_s);

    const int status = archiver::runZip({archive, {room.root() + u"/*.txt"_s}, true}, reporter);
    stop = true;
    student.join();

    QVERIFY2(status == archiver::kZipWritten, qPrintable(reporter.message));
    QVERIFY2(saves > savesWhenWritingBegan, "the student saved while the archive was written");
    QCOMPARE(reads->most(), 1);
    const QStringList entries = archiveEntries(archive);
    QCOMPARE(entries.size(), kNotes);
    for (const QString &entry : entries)
        QVERIFY2(entryContent(archive, entry).startsWith("notiz "), qPrintable(entry));
}

void TestArchiveWriting::aListingThatBreaksOffIsNamed_data()
{
    QTest::addColumn<QString>("broken"); // below the room; empty: the room itself
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message"); // @ROOT@ and @ARCHIVE@ stand for the paths

    QTest::newRow("a student folder") << u"PC02"_s << int(archiver::kZipWrittenWithGaps)
                                      << u"4 files from 2 folders collected in @ARCHIVE@.\n"
                                         "Not readable and therefore not collected:\n@ROOT@/PC02"_s;
    QTest::newRow("a subfolder") << u"PC01/Entwurf"_s << int(archiver::kZipWrittenWithGaps)
                                 << u"4 files from 2 folders collected in @ARCHIVE@.\n"
                                    "Not readable and therefore not collected:\n@ROOT@/PC01/Entwurf"_s;
    QTest::newRow("the room") << QString() << int(archiver::kZipFailed)
                              << u"The folder @ROOT@ cannot be read.\nThe archive @ARCHIVE@ was not created."_s;
}

// A share that fails a listing half-way (EIO at the end of what it did list): what was
// listed is collected, and the folder is named in its place, never taken as whole.
void TestArchiveWriting::aListingThatBreaksOffIsNamed()
{
    QFETCH(QString, broken);
    QFETCH(int, status);
    QFETCH(QString, message);
    TestRoom room;
    for (const QString &file : {u"PC01/aufsatz.doc"_s, u"PC01/Entwurf/entwurf.doc"_s, u"PC02/brief.doc"_s,
                                u"PC02/bericht.doc"_s})
        room.writeFile(u"room/"_s + file, file.toUtf8());
    const QString brokenPath = broken.isEmpty() ? room.root() : room.root() + u'/' + broken;
    platform::setFaultInjector([brokenPath](platform::FileStep step, const QString &fullName) {
        return step == platform::FileStep::ReadFolder && fullName == brokenPath ? EIO : 0;
    });
    RecordingReporter reporter;
    const QString archive = room.path(u"teacher/k.zip"_s);

    QCOMPARE(archiver::runZip({archive, {room.root() + u"/*.doc"_s}, true}, reporter), status);

    QCOMPARE(reporter.message, message.replace(u"@ROOT@"_s, room.root()).replace(u"@ARCHIVE@"_s, archive));
    if (status == archiver::kZipWrittenWithGaps)
        QCOMPARE(archiveEntries(archive).size(), 4);
}

QTEST_MAIN(TestArchiveWriting)
#include "tst_archive_writing.moc"
