// SPDX-License-Identifier: GPL-3.0-or-later
// Clearing, copying and collecting in a room on a real SMB share, reached through a FUSE
// SMB client as a teacher's workstation reaches the school's file server. The share is
// brought up by bench/run-smb, which names a folder on it in TRELVIX_SMB_FOLDER; without
// it every test is skipped.

#include "actions/COLLECT_WORK.h"
#include "actions/CopyRun.h"
#include "actions/DELETE_STUDENT_DATA.h"
#include "config/StartUp.h"
#include "support/ArchiveEntries.h"
#include "support/BuildFolders.h"
#include "support/FolderTree.h"
#include "support/RecordingStarter.h"
#include "support/ScriptedModal.h"
#include "support/TestRoom.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString kArchiver = builtFile(QStringLiteral("trelvix-zip"));
const QString kCopied = u"Die ausgewählten Dateien wurden in die Schülerverzeichnisse kopiert."_s;
const QString kAllDeleted = u"Alle Schülerdaten wurden gelöscht"_s;

// A second process that holds `path` open for reading, as a student's program holds the
// work it shows, until it is destroyed.
std::unique_ptr<QProcess> holdOpen(const QString &path)
{
    auto holder = std::make_unique<QProcess>();
    holder->setStandardInputFile(path);
    holder->start(u"sleep"_s, {u"600"_s});
    if (!holder->waitForStarted())
        return nullptr;
    return holder;
}

} // namespace

class TestSmbShare : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void clearingEmptiesTheStudentFolders_data();
    void clearingEmptiesTheStudentFolders();
    void copyingReplacesOrAsks_data();
    void copyingReplacesOrAsks();
    void collectingArchivesEveryStudentFile();

private:
    // A room in a fresh folder on the share, after start-up; the teacher's folder holds
    // the worksheets a.txt and b.txt and the marks, which no run may touch.
    std::unique_ptr<TestRoom> roomOnTheShare(ScriptedModal &modal, const QByteArray &extraIni = QByteArray());

    QString m_shareFolder;
};

void TestSmbShare::initTestCase()
{
    m_shareFolder = qEnvironmentVariable("TRELVIX_SMB_FOLDER");
    if (m_shareFolder.isEmpty())
        QSKIP("TRELVIX_SMB_FOLDER names no folder on a mounted SMB share (bench/run-smb sets it)");
    QVERIFY2(QFileInfo(m_shareFolder).isDir(), qPrintable(m_shareFolder + u" is not a folder"_s));
}

std::unique_ptr<TestRoom> TestSmbShare::roomOnTheShare(ScriptedModal &modal, const QByteArray &extraIni)
{
    auto room = std::make_unique<TestRoom>(m_shareFolder);
    room->writeFile(u"teacher/a.txt"_s, "A");
    room->writeFile(u"teacher/b.txt"_s, "B");
    room->writeFile(u"teacher/marks.txt"_s, "marks");
    room->writeStandardIni("SUBMASK=PC*\n" + extraIni);
    [&] {
        QVERIFY(INIT_LANGUAGE());
        QVERIFY(READ_CONFIG(INI_NAME));
    }();
    modal.messages.clear(); // start-up's word about a missing archiver
    return room;
}

void TestSmbShare::clearingEmptiesTheStudentFolders_data()
{
    QTest::addColumn<bool>("withSubfolders");
    QTest::addColumn<QStringList>("left");

    // Hidden folders stay by rule; without subfolders every folder stays with what it holds.
    QTest::newRow("files only") << false
                                << QStringList{"PC01/", "PC01/.settings/", "PC01/.settings/s.ini=s", "PC01/work/",
                                               "PC01/work/draft.txt=draft", "PC02/", "PC02/Sub/", "PC02/Sub/x=x"};
    QTest::newRow("with subfolders") << true
                                     << QStringList{"PC01/", "PC01/.settings/", "PC01/.settings/s.ini=s", "PC02/"};
}

void TestSmbShare::clearingEmptiesTheStudentFolders()
{
    QFETCH(bool, withSubfolders);
    QFETCH(QStringList, left);
    ScriptedModal modal;
    const auto room = roomOnTheShare(modal);
    for (const char *file : {"PC01/essay.doc", "PC01/.hidden", "PC01/work/draft.txt", "PC01/.settings/s.ini",
                             "PC02/Sub/x", "PC02/READ.ME"})
        room->writeFile(u"room/"_s + QLatin1String(file), QFileInfo(QLatin1String(file)).baseName().toUtf8());
    QVERIFY(QFile::setPermissions(room->path(u"room/PC02/READ.ME"_s), QFile::ReadOwner));
    room->writeFile(u"room/notes.txt"_s, "not a student folder");

    DELETE_STUDENT_DATA(withSubfolders);

    QStringList expected = left;
    expected << u"notes.txt=not a student folder"_s;
    expected.sort();
    QCOMPARE(folderTree(room->root(), TreeDetail::Contents), expected);
    QCOMPARE(folderTree(room->home(), TreeDetail::Contents), (QStringList{"a.txt=A", "b.txt=B", "marks.txt=marks"}));
    QCOMPARE(modal.messageTexts(), QStringList{kAllDeleted});
}

void TestSmbShare::copyingReplacesOrAsks_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("asks");

    QTest::newRow("an older copy is replaced") << u"older"_s << false;
    QTest::newRow("a read-only copy asks") << u"read-only"_s << true;
    QTest::newRow("a copy held open by a student's program asks") << u"held open"_s << true;
}

// PC01's a.txt is in the state named; OK to the failure question goes on with b.txt and
// PC02.
void TestSmbShare::copyingReplacesOrAsks()
{
    QFETCH(QString, target);
    QFETCH(bool, asks);
    ScriptedModal modal;
    const auto room = roomOnTheShare(modal);
    room->makeFolder(u"room/PC02"_s);
    room->writeFile(u"room/PC01/a.txt"_s, "old");
    const QString a = room->path(u"room/PC01/a.txt"_s);
    std::unique_ptr<QProcess> holder;
    if (target == u"read-only")
        QVERIFY(QFile::setPermissions(a, QFile::ReadOwner | QFile::ReadGroup));
    if (target == u"held open")
        QVERIFY(holder = holdOpen(a));

    actions::copyToStudentFolders(room->home(), {u"a.txt"_s, u"b.txt"_s});

    if (holder) {
        holder->kill();
        holder->waitForFinished();
    }
    QStringList questions;
    if (asks)
        questions << u"a.txt  ->  "_s + room->path(u"room/PC01"_s);
    QCOMPARE(modal.messageTexts(), questions << kCopied);
    // No prepared copy is left behind, whatever became of a.txt.
    QCOMPARE(folderTree(room->root(), TreeDetail::Contents), (QStringList{u"PC01/"_s, asks ? u"PC01/a.txt=old"_s : u"PC01/a.txt=A"_s, u"PC01/b.txt=B"_s,
                                                u"PC02/"_s, u"PC02/a.txt=A"_s, u"PC02/b.txt=B"_s}));
    QCOMPARE(folderTree(room->home(), TreeDetail::Contents), (QStringList{"a.txt=A", "b.txt=B", "marks.txt=marks"}));
}

// The archiver is started as the collect button starts it and waited for: the archive in
// the teacher's folder on the share holds every student file the mask finds, in any
// letter case and in subfolders; hidden files stay out by rule; nothing is moved, and
// nothing is left beside the archive.
void TestSmbShare::collectingArchivesEveryStudentFile()
{
    ScriptedModal modal;
    RecordingStarter starter;
    const auto room = roomOnTheShare(modal, "[ZIP]\nPROG=" + kArchiver.toUtf8() + "\n");
    for (const char *file : {"PC01/essay.doc", "PC01/work/Notes.DOC", "PC02/essay.doc", "PC02/.hidden.doc",
                             "PC02/picture.png"})
        room->writeFile(u"room/"_s + QLatin1String(file), "work");
    modal.inputAnswers = {u"*.doc"_s};

    QCOMPARE(COLLECT_WORK([&](const QString &, const QString &folder) { return folder + u"/klasse"_s; }),
             actions::kCollectCollected);
    QCOMPARE(starter.started.size(), 1);
    QProcess archiver;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s); // reports on standard error
    archiver.setProcessEnvironment(environment);
    archiver.start(starter.started.first().program, starter.started.first().arguments);
    QVERIFY(archiver.waitForFinished(60000));
    QCOMPARE(archiver.exitCode(), 0);

    QCOMPARE(archiveEntries(room->path(u"teacher/klasse.zip"_s)),
             (QStringList{"PC01/essay.doc", "PC01/work/Notes.DOC", "PC02/essay.doc"}));
    QCOMPARE(folderTree(room->path(u"room/PC02"_s), TreeDetail::Contents), (QStringList{".hidden.doc=work", "essay.doc=work", "picture.png=work"}));
    // Nothing is left beside the archive.
    QCOMPARE(QDir(room->home())
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                 .filter(u"klasse"_s),
             QStringList{u"klasse.zip"_s});
}

QTEST_MAIN(TestSmbShare)
#include "tst_smb_share.moc"
