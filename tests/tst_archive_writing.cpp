// SPDX-License-Identifier: GPL-3.0-or-later
// What the archiver writes when files are swapped between the walk and the writing: every
// other file goes into the entry of its own name, each swapped file is passed over and
// named, and an earlier entry of its name stays as it was. Run in the test's own process,
// so that a file can be swapped at the very moment it is to be read.

#include "platform/FaultInjection.h"
#include "platform/NativeName.h"
#include "support/ArchiveEntries.h"
#include "support/TestRoom.h"
#include "zip/ZipRun.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QSet>
#include <QTest>

#include <cerrno>
#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Keeps the closing message; the work runs on the calling thread.
class RecordingReporter : public ZipReporter {
public:
    void carryOut(const std::function<void()> &work) override { work(); }
    void waiting(const QString &) override {}
    void collecting(const QString &, qsizetype) override {}
    void writing(const QString &, double) override {}
    void handingBack(const QString &, const QString &, double) override {}
    bool cancelled() const override { return false; }
    void finished(ZipOutcome, const QString &text) override { message = text; }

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
    QStringList files; // below the room, as the teacher sees them

    SwapRoom()
    {
        room.writeFile(u"room/PC01/aufsatz.doc"_s, "earlier");
        RecordingReporter reporter;
        QCOMPARE(runZip(request(), reporter), kZipWritten);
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

    ZipRequest request() const { return {archive, {room.root() + u"/*.doc"_s}, true}; }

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
    }
};

// Puts a new file in the place of a swapped file as soon as the writer is about to read it.
void swapWhenRead(const QStringList &swapped)
{
    auto done = std::make_shared<QSet<QString>>();
    auto mutex = std::make_shared<QMutex>();
    platform::setFaultInjector([swapped, done, mutex](platform::FileStep step, const QString &fullName) {
        const QMutexLocker lock(mutex.get());
        if (step != platform::FileStep::ReadData || !swapped.contains(fullName) || done->contains(fullName))
            return 0;
        done->insert(fullName);
        const QByteArray target = platform::toNativeName(fullName);
        const QByteArray swap = target + ".swap";
        if (FILE *file = std::fopen(swap.constData(), "w")) {
            std::fputs("swapped", file);
            std::fclose(file);
        }
        return std::rename(swap.constData(), target.constData()) == 0 ? 0 : EIO;
    });
}

} // namespace

class TestArchiveWriting : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { platform::setFaultInjector({}); }
    void swappedFilesArePassedOver_data();
    void swappedFilesArePassedOver();
    void everyFileSwappedLeavesTheArchiveAlone();
};

void TestArchiveWriting::swappedFilesArePassedOver_data()
{
    QTest::addColumn<QList<int>>("swapped"); // positions in SwapRoom::files: PC01 0-7, PC01/Entwurf 8-15,
                                             // PC02 16-23, PC09 24-31, PC01/aufsatz.doc 32, the foreign name 33

    QList<int> allButOneInEachFolder;
    for (int position = 0; position < 34; ++position) {
        if (position != 0 && position != 16 && position != 24)
            allButOneInEachFolder.append(position);
    }
    QTest::newRow("one file") << QList<int>{3};
    QTest::newRow("a file with an earlier entry") << QList<int>{32};
    QTest::newRow("a foreign name in a linked student folder") << QList<int>{33};
    QTest::newRow("a file in each folder") << QList<int>{5, 10, 20, 30, 33};
    QTest::newRow("all but one in each folder") << allButOneInEachFolder;
}

// Each other entry holds its own file, whatever was passed over before it, and each
// round of the writing passes over one more swapped file.
void TestArchiveWriting::swappedFilesArePassedOver()
{
    QFETCH(QList<int>, swapped);
    SwapRoom room;
    QStringList swappedFiles;
    for (const int position : swapped)
        swappedFiles.append(room.files.at(position));
    swapWhenRead(swappedFiles);
    RecordingReporter reporter;

    const int status = runZip(room.request(), reporter);

    QCOMPARE(status, kZipWrittenWithGaps);
    swappedFiles.sort();
    QCOMPARE(reporter.message, u"%1 files from 3 folders collected in %2.\nNot readable and therefore not collected:\n%3"_s
                                   .arg(room.files.size() - swapped.size())
                                   .arg(room.archive, swappedFiles.mid(0, 5).join(u'\n')
                                                          + (swappedFiles.size() > 5 ? u"\n…"_s : QString())));
    const QStringList entries = archiveEntries(room.archive);
    QCOMPARE(entries.size(), room.files.size() - swapped.size() + (swapped.contains(32) ? 1 : 0));
    for (const QString &entry : entries) {
        const QByteArray content = entryContent(room.archive, entry);
        if (entry == u"PC01/aufsatz.doc"_s && swapped.contains(32))
            QCOMPARE(content, "earlier");
        else
            QCOMPARE(content, entry.toUtf8());
    }
    QCOMPARE(QDir(room.room.home()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{u"k.zip"_s});
}

void TestArchiveWriting::everyFileSwappedLeavesTheArchiveAlone()
{
    SwapRoom room;
    swapWhenRead(room.files);
    RecordingReporter reporter;

    const int status = runZip(room.request(), reporter);

    QCOMPARE(status, kZipFailed);
    QVERIFY2(reporter.message.startsWith(u"None of the files can be read:\n"_s), qPrintable(reporter.message));
    QVERIFY2(reporter.message.endsWith(u"The archive %1 stays as it was."_s.arg(room.archive)), qPrintable(reporter.message));
    QCOMPARE(room.room.readFile(u"teacher/k.zip"_s), room.earlier);
    QCOMPARE(QDir(room.room.home()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{u"k.zip"_s});
}

QTEST_MAIN(TestArchiveWriting)
#include "tst_archive_writing.moc"
