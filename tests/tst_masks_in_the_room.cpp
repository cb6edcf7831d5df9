// SPDX-License-Identifier: GPL-3.0-or-later
// A room laid out as a Windows room is: the masks a school wrote for it reach the same
// student folders and the same files here. "PC??" takes PC1 and PC12 alike.

#include "actions/CopyRun.h"
#include "actions/DELETE_STUDENT_DATA.h"
#include "config/StartUp.h"
#include "support/ArchiveEntries.h"
#include "support/BuildFolders.h"
#include "support/ScriptedModal.h"
#include "support/TestRoom.h"

#include <QDir>
#include <QProcess>
#include <QTest>


using namespace Qt::StringLiterals;

namespace {

const QString kArchiver = builtFile(QStringLiteral("trelvix-zip"));

// Student folders with one, two and three digits and one with an extension.
const QStringList kFolders{u"PC1"_s, u"PC12"_s, u"PC123"_s, u"PC1.alt"_s};

// Each student folder holds arbeit.doc; the teacher has a worksheet; the INI names `mask`.
void furnish(const TestRoom &room, const QByteArray &mask)
{
    for (const QString &folder : kFolders)
        room.writeFile(u"room/%1/arbeit.doc"_s.arg(folder), "work");
    room.writeFile(u"teacher/blatt.txt"_s, "Blatt");
    room.writeIni("[TARGET]\nPATH=" + room.root().toUtf8() + "\nSUBMASK=" + mask + "\n[HOME]\nPATH="
                  + room.home().toUtf8() + "\n");
    QVERIFY(INIT_LANGUAGE());
    QVERIFY(READ_CONFIG(INI_NAME));
}

// The student folders that hold `name`, in the order of kFolders.
QStringList foldersHolding(const TestRoom &room, const QString &name)
{
    QStringList holding;
    for (const QString &folder : kFolders) {
        if (room.exists(u"room/%1/%2"_s.arg(folder, name)))
            holding.append(folder);
    }
    return holding;
}

} // namespace

class TestMasksInTheRoom : public QObject {
    Q_OBJECT
private slots:
    void clearingReachesTheFoldersTheMaskFinds_data() { addStudentFolderRows(); }
    void clearingReachesTheFoldersTheMaskFinds();
    void copyingReachesTheFoldersTheMaskFinds_data() { addStudentFolderRows(); }
    void copyingReachesTheFoldersTheMaskFinds();
    void archiverCollectsTheFilesTheMaskFinds();

private:
    static void addStudentFolderRows();
};

void TestMasksInTheRoom::addStudentFolderRows()
{
    QTest::addColumn<QByteArray>("mask");
    QTest::addColumn<QStringList>("studentFolders");
    QTest::newRow("two question marks") << QByteArray("PC??") << QStringList{"PC1", "PC12"};
    QTest::newRow("names without an extension") << QByteArray("PC*.") << QStringList{"PC1", "PC12", "PC123"};
    QTest::newRow("question mark, dot star") << QByteArray("pc?.*") << QStringList{"PC1", "PC1.alt"};
}

void TestMasksInTheRoom::clearingReachesTheFoldersTheMaskFinds()
{
    QFETCH(QByteArray, mask);
    QFETCH(QStringList, studentFolders);
    TestRoom room;
    ScriptedModal modal;
    furnish(room, mask);

    DELETE_STUDENT_DATA(true);

    QStringList untouched = kFolders;
    for (const QString &folder : studentFolders)
        untouched.removeOne(folder);
    QCOMPARE(foldersHolding(room, u"arbeit.doc"_s), untouched);
    QCOMPARE(modal.messageTexts().last(), u"Alle Schülerdaten wurden gelöscht"_s);
}

void TestMasksInTheRoom::copyingReachesTheFoldersTheMaskFinds()
{
    QFETCH(QByteArray, mask);
    QFETCH(QStringList, studentFolders);
    TestRoom room;
    ScriptedModal modal;
    furnish(room, mask);

    actions::copyToStudentFolders(room.home(), {u"blatt.txt"_s});

    QCOMPARE(foldersHolding(room, u"blatt.txt"_s), studentFolders);
    QCOMPARE(modal.messageTexts().last(),
             u"Die ausgewählten Dateien wurden in die Schülerverzeichnisse kopiert."_s);
}

// The collect mask goes to the archiver as typed, and the archiver matches it by the same
// rules: "PC??.doc" takes the work of PC1 and of PC12.
void TestMasksInTheRoom::archiverCollectsTheFilesTheMaskFinds()
{
    TestRoom room;
    for (const QString &folder : kFolders)
        room.writeFile(u"room/%1/%1.doc"_s.arg(folder), "work");
    const QString archive = room.path(u"teacher/klasse.zip"_s);

    QProcess archiver;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s); // reports on standard error
    archiver.setProcessEnvironment(environment);
    archiver.start(kArchiver, {u"-a"_s, u"-r"_s, archive, room.root() + u"/PC??.doc"_s});
    QVERIFY(archiver.waitForFinished(60000));
    QCOMPARE(archiver.exitCode(), 0);

    QCOMPARE(archiveEntries(archive), (QStringList{u"PC1/PC1.doc"_s, u"PC12/PC12.doc"_s}));
}

QTEST_MAIN(TestMasksInTheRoom)
#include "tst_masks_in_the_room.moc"
