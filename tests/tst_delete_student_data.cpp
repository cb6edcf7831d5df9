// SPDX-License-Identifier: GPL-3.0-or-later
// Clearing every student folder of a real room: the delete button's three answers,
// which folders count as student folders, the folders that are never emptied, and the
// completion message.

#include "actions/DELETE_STUDENT_DATA.h"
#include "actions/TDEL_ACTION_DLG.h"
#include "config/Configuration.h"
#include "app/TCOPY_MAIN.h"
#include "lang/TextCatalogue.h"
#include "lang/REGISTER_PROGRAM_TEXTS.h"
#include "platform/FaultInjection.h"
#include "support/ScriptedModal.h"
#include "support/StudentFolderWays.h"
#include "support/TestRoom.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>

using platform::FileStep;

// Each test lays out a room on disk, runs the clearing and compares the files that remain or the
// message shown, often both. One test goes through the main window's delete button; the others set
// the globals with configure and call DELETE_STUDENT_DATA directly, where true means that
// subfolders go too. Failures that are hard to stage on a real disk come from a fault injector,
// which is asked before a file step and answers with an error number, or 0 to let the step go on.
class TestDeleteStudentData : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void deleteButtonAnswers_data();
    void deleteButtonAnswers();
    void maskSelectsSomeFoldersOnly();
    void linkHoldingTheRoomIsNoStudentFolder_data();
    void linkHoldingTheRoomIsNoStudentFolder();
    void teacherAndSourceFoldersAreSpared_data();
    void teacherAndSourceFoldersAreSpared();
    void onlyTrustedLinksLeadToAStudentFolder_data();
    void onlyTrustedLinksLeadToAStudentFolder();
    void maskNamingAPathSelectsNothing_data();
    void maskNamingAPathSelectsNothing();
    void completionMessage_data();
    void completionMessage();
    void atMostFiveNamesAreShown_data();
    void atMostFiveNamesAreShown();
    void waitCursorWhileClearingOnly();
};

namespace {

// A room with two student folders full of awkward entries, a folder "other", a hidden
// folder, a plain file that matches any mask, a student folder that is a link to a
// folder elsewhere (as rooms are laid out), and a link planted to the teacher's folder.
void furnish(const TestRoom &room)
{
    // This folder mixes a plain, a read-only and a hidden file with a normal and a hidden
    // subfolder, so one clearing shows how each kind is treated.
    room.writeFile(QStringLiteral("room/s01/a.txt"));
    room.writeFile(QStringLiteral("room/s01/read-only.txt"));
    // Being read-only must not save the file: both Ja rows expect it to be gone.
    QFile::setPermissions(room.path(QStringLiteral("room/s01/read-only.txt")), QFile::ReadOwner);
    room.writeFile(QStringLiteral("room/s01/.hidden.txt"));
    room.writeFile(QStringLiteral("room/s01/sub/b.txt"));
    room.writeFile(QStringLiteral("room/s01/.keep/c.txt"));
    // The link itself is to be removed like a file, while teacher/plan.txt behind it must stay.
    QVERIFY(QFile::link(room.home(), room.path(QStringLiteral("room/s01/teacher"))));
    room.writeFile(QStringLiteral("room/s02/a.txt"));
    room.writeFile(QStringLiteral("room/s02/sub/deeper/b.txt"));
    room.writeFile(QStringLiteral("room/other/a.txt"));
    room.writeFile(QStringLiteral("room/.hidden student/a.txt"));
    // Its name fits "*.*" and even "s03*", but only folders count, so no test expects it to
    // vanish.
    room.writeFile(QStringLiteral("room/s03.txt"));
    room.writeFile(QStringLiteral("elsewhere/a.txt"));
    // Clearing goes through this link: elsewhere/a.txt disappears, while the link and the folder
    // elsewhere both remain.
    QVERIFY(QFile::link(room.path(QStringLiteral("elsewhere")), room.path(QStringLiteral("room/s04"))));
    room.writeFile(QStringLiteral("teacher/plan.txt"));
}

// The order matters, because the lists are compared entry by entry and room.everything() gives
// them sorted. Folders end in a slash; links, such as room/s04 and room/s01/teacher, do not.
const QStringList kFurnished{
    QStringLiteral("elsewhere/"), QStringLiteral("elsewhere/a.txt"), QStringLiteral("room/"),
    QStringLiteral("room/.hidden student/"), QStringLiteral("room/.hidden student/a.txt"),
    QStringLiteral("room/other/"), QStringLiteral("room/other/a.txt"),
    QStringLiteral("room/s01/"), QStringLiteral("room/s01/.hidden.txt"), QStringLiteral("room/s01/.keep/"),
    QStringLiteral("room/s01/.keep/c.txt"), QStringLiteral("room/s01/a.txt"), QStringLiteral("room/s01/read-only.txt"),
    QStringLiteral("room/s01/sub/"), QStringLiteral("room/s01/sub/b.txt"), QStringLiteral("room/s01/teacher"),
    QStringLiteral("room/s02/"), QStringLiteral("room/s02/a.txt"), QStringLiteral("room/s02/sub/"),
    QStringLiteral("room/s02/sub/deeper/"), QStringLiteral("room/s02/sub/deeper/b.txt"),
    QStringLiteral("room/s03.txt"), QStringLiteral("room/s04"),
    QStringLiteral("teacher/"), QStringLiteral("teacher/plan.txt")};

// The furnished room without the given entries.
QStringList furnishedWithout(const QStringList &gone)
{
    QStringList remaining = kFurnished;
    // removeOne leaves the list alone when the entry is not in it, so a misspelt name in a row
    // shows up only as a failing comparison later. The sorted order survives the removal.
    for (const QString &entry : gone)
        remaining.removeOne(entry);
    return remaining;
}

// What goes with either Ja: the entries lying directly in a student folder, hidden files included.
// The file in elsewhere is here because s04 leads to it; the file in the hidden student folder is
// not, since that folder is passed over.
const QStringList kFilesOfStudents{QStringLiteral("elsewhere/a.txt"), QStringLiteral("room/other/a.txt"),
                                   QStringLiteral("room/s01/.hidden.txt"), QStringLiteral("room/s01/a.txt"),
                                   QStringLiteral("room/s01/read-only.txt"), QStringLiteral("room/s01/teacher"),
                                   QStringLiteral("room/s02/a.txt")};
// What goes in addition when subfolders are included. The hidden subfolder room/s01/.keep is in
// neither list, so it and its file must outlive even the fullest clearing.
const QStringList kSubfoldersOfStudents{QStringLiteral("room/s01/sub/"), QStringLiteral("room/s01/sub/b.txt"),
                                        QStringLiteral("room/s02/sub/"), QStringLiteral("room/s02/sub/deeper/"),
                                        QStringLiteral("room/s02/sub/deeper/b.txt")};

// Standing in for TCOPY_MAIN's start-up where a test calls the routines directly.
void configure(const TestRoom &room, const QString &mask)
{
    REGISTER_BASE_TEXTS();
    REGISTER_PROGRAM_TEXTS();
    // Tests that need another root set TARGET_PATH again after this call; setting it earlier would
    // be undone here.
    TARGET_PATH = room.root();
    SUB_MASK = mask;
}

} // namespace

// Runs after every data row. The injectors capture locals of the test by reference, so none may
// stay installed once the test method has returned.
void TestDeleteStudentData::cleanup() { platform::setFaultInjector({}); }

void TestDeleteStudentData::deleteButtonAnswers_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("withSubfolders");
    QTest::addColumn<QStringList>("gone");
    QTest::addColumn<QStringList>("messages");

    const QStringList done{QStringLiteral("Alle Schülerdaten wurden gelöscht")};
    // The box is left checked here to show that it has no say once the answer is Nein: nothing
    // goes and no message appears.
    QTest::newRow("Nein") << actions::kModalResultNo << true << QStringList() << QStringList();
    QTest::newRow("Ja without subfolders") << actions::kModalResultYes << false << kFilesOfStudents << done;
    QTest::newRow("Ja with subfolders") << actions::kModalResultYes << true << kFilesOfStudents + kSubfoldersOfStudents << done;
}

void TestDeleteStudentData::deleteButtonAnswers()
{
    QFETCH(int, answer);
    QFETCH(bool, withSubfolders);
    QFETCH(QStringList, gone);
    QFETCH(QStringList, messages);
    TestRoom room;
    ScriptedModal modal;
    // The window's own start-up reads the settings that configure sets by hand elsewhere, so the
    // ini has to be written before the window is built.
    room.writeStandardIni();
    furnish(room);
    TCOPY_MAIN window;
    QVERIFY(!window.terminationRequested());
    modal.messages.clear(); // start-up's own notes (no archiver in this room)

    QString askedPattern;
    modal.dialogSteps.append([&](QDialog &shown) {
        auto &dialog = dynamic_cast<TDEL_ACTION_DLG &>(shown);
        // Takes the text after the last line feed. That is the whole pattern only while it fits on
        // one line; a longer one would be wrapped and just its tail compared.
        askedPattern = dialog.LAB_DEL->text().section(u'\n', -1);
        dialog.CB_DEL_SUBDIR->setChecked(withSubfolders);
        return answer;
    });
    window.BTN_DEL->click();

    QCOMPARE(askedPattern, u'(' + room.root() + QStringLiteral("/*.*)"));
    QCOMPARE(room.everything(), furnishedWithout(gone));
    QCOMPARE(modal.messageTexts(), messages);
    // After Nein the list is empty and has no first message to look at.
    if (!modal.messages.isEmpty())
        QCOMPARE(modal.messages.first().caption, QStringLiteral("TRELVIX"));
}

void TestDeleteStudentData::maskSelectsSomeFoldersOnly()
{
    TestRoom room;
    ScriptedModal modal;
    furnish(room);
    // The capital S must still find s01, s02 and the link s04, so case does not count. The folder
    // other does not fit, which is why room/other/a.txt is missing from the list of entries gone.
    configure(room, QStringLiteral("S0?"));
    DELETE_STUDENT_DATA(true);
    QCOMPARE(room.everything(),
             furnishedWithout(QStringList{QStringLiteral("elsewhere/a.txt"), QStringLiteral("room/s01/.hidden.txt"),
                               QStringLiteral("room/s01/a.txt"), QStringLiteral("room/s01/read-only.txt"),
                               QStringLiteral("room/s01/teacher"), QStringLiteral("room/s02/a.txt")}
                              + kSubfoldersOfStudents));
    QCOMPARE(modal.messageTexts(), QStringList{QStringLiteral("Alle Schülerdaten wurden gelöscht")});
}

void TestDeleteStudentData::linkHoldingTheRoomIsNoStudentFolder_data()
{
    QTest::addColumn<QString>("target"); // below the temporary folder
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QStringList>("gone");
    QTest::addColumn<QString>("message");

    const QStringList students = kFilesOfStudents + kSubfoldersOfStudents;
    const QString done = QStringLiteral("Alle Schülerdaten wurden gelöscht");
    const QString noneFound = QStringLiteral("Die Verzeichnisse für die Schülerdaten wurden nicht gefunden");
    QTest::newRow("the room, among students") << QStringLiteral("room") << QStringLiteral("*.*") << students << done;
    // An empty target makes room.path give the temporary folder itself, which holds the room, the
    // teacher's folder and elsewhere.
    QTest::newRow("the folder above, among students") << QString() << QStringLiteral("*.*") << students << done;
    // The mask fits the link alone. As the link does not count as a student folder, the result is
    // the same as if nothing had matched.
    QTest::newRow("the room, alone") << QStringLiteral("room") << QStringLiteral("loop") << QStringList() << noneFound;
    QTest::newRow("the folder above, alone") << QString() << QStringLiteral("loop") << QStringList() << noneFound;
}

// A link in the room that leads back to the room or above it would clear the whole room,
// the teacher's folder beside it and more; it is passed over.
void TestDeleteStudentData::linkHoldingTheRoomIsNoStudentFolder()
{
    QFETCH(QString, target);
    QFETCH(QString, mask);
    QFETCH(QStringList, gone);
    QFETCH(QString, message);
    TestRoom room;
    ScriptedModal modal;
    furnish(room);
    QVERIFY(QFile::link(room.path(target), room.path(QStringLiteral("room/loop"))));
    configure(room, mask);

    DELETE_STUDENT_DATA(true);
    // The link itself must still be there. It is appended at the end, so the list has to be sorted
    // again before it can equal room.everything().
    QStringList expected = furnishedWithout(gone) << QStringLiteral("room/loop");
    expected.sort();
    QCOMPARE(room.everything(), expected);
    QCOMPARE(modal.messageTexts(), QStringList{message});
}

void TestDeleteStudentData::teacherAndSourceFoldersAreSpared_data()
{
    QTest::addColumn<QString>("root"); // these four below the temporary folder
    QTest::addColumn<QString>("home");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("linkTarget"); // of a student folder "PC09" in the root, if any
    QTest::addColumn<QString>("stayed");     // the student folder named in the message, if any

    const QString room = QStringLiteral("room");
    const QString teacher = QStringLiteral("teacher");
    const QString templates = QStringLiteral("templates");
    // The folder fits "*.*" like a student folder, so only the check against the teacher's folder
    // keeps it whole; the message then names it.
    QTest::newRow("the teacher's folder in the room, matching the mask")
        << room << QStringLiteral("room/lehrer") << templates << QString() << QStringLiteral("room/lehrer");
    QTest::newRow("a student folder that is a link to the teacher's folder")
        << room << teacher << templates << teacher << QStringLiteral("room/PC09");
    QTest::newRow("a student folder that is a link to a source folder")
        << room << teacher << templates << templates << QStringLiteral("room/PC09");
    // The link leads to templates while the source folder is templates/2024 below it: clearing the
    // link's target with its subfolders would take the source folder along.
    QTest::newRow("a student folder that is a link above a source folder")
        << room << teacher << QStringLiteral("templates/2024") << templates << QStringLiteral("room/PC09");
    QTest::newRow("a student folder holding the teacher's folder")
        << room << QStringLiteral("room/PC09/lehrer") << templates << QString() << QStringLiteral("room/PC09");
    QTest::newRow("a student folder holding a source folder")
        << room << teacher << QStringLiteral("room/PC09/vorlagen") << QString() << QStringLiteral("room/PC09");
    // All student folders lie inside the teacher's folder here, yet the room is the nearer of the
    // two, so PC01 is cleared and nothing is reported.
    QTest::newRow("a room inside the teacher's folder")
        << QStringLiteral("teacher/room") << teacher << templates << QString() << QString();
    QTest::newRow("a student folder that is a link into the teacher's folder")
        << room << teacher << templates << QStringLiteral("teacher/marks") << QStringLiteral("room/PC09");
    QTest::newRow("a student folder that is a link into a source folder")
        << room << teacher << templates << QStringLiteral("templates/mathe") << QStringLiteral("room/PC09");
    // The link ends in teacher/room/.store. That is within the teacher's folder, but the room lies
    // nearer, so linked.txt goes and the message reports full success.
    QTest::newRow("a student folder linked into the room inside the teacher's folder")
        << QStringLiteral("teacher/room") << teacher << templates << QStringLiteral("teacher/room/.store")
        << QString();
    // The reverse of the row before: the source folder lies inside the room and is nearer to the
    // link's target, so PC09 is passed over. The leading dot keeps .vorlagen from being taken for
    // a student folder itself.
    QTest::newRow("a student folder linked into a source folder kept in the room")
        << room << teacher << QStringLiteral("room/.vorlagen") << QStringLiteral("room/.vorlagen/mathe")
        << QStringLiteral("room/PC09");
}

// Whatever a mask or a link says, clearing never empties the teacher's folder or a source
// folder, nor a folder inside one: the student folder that would take one with it, or
// lies in one, is passed over and named as an entry that stayed, and every other student
// folder is cleared. Where the room lies nearer, a student folder is the room's.
void TestDeleteStudentData::teacherAndSourceFoldersAreSpared()
{
    QFETCH(QString, root);
    QFETCH(QString, home);
    QFETCH(QString, source);
    QFETCH(QString, linkTarget);
    QFETCH(QString, stayed);
    TestRoom room;
    ScriptedModal modal;
    // The file in marks lies one level down, so a clearing that reached only a subfolder of the
    // teacher's folder would be noticed too.
    const QStringList kept{home + QStringLiteral("/plan.txt"), home + QStringLiteral("/marks/term.txt"),
                           source + QStringLiteral("/sheet.txt")};
    for (const QString &file : kept)
        room.writeFile(file);
    // PC01 is an ordinary student folder in every row; it proves that sparing one folder does not
    // stop the others from being cleared.
    room.writeFile(root + QStringLiteral("/PC01/work.txt"));
    room.writeFile(root + QStringLiteral("/PC01/sub/more.txt"));
    const QString linked = linkTarget + QStringLiteral("/linked.txt");
    if (!linkTarget.isEmpty()) {
        // Written before the link is made, so that the link's target exists: in the
        // "templates/mathe" row nothing else would create that folder.
        room.writeFile(linked);
        QVERIFY(QFile::link(room.path(linkTarget), room.path(root + QStringLiteral("/PC09"))));
    }
    configure(room, QStringLiteral("*.*"));
    // Has to follow configure, which points TARGET_PATH at the standard room; here the root may be
    // teacher/room instead.
    TARGET_PATH = room.path(root);
    HOME_PATH = room.path(home);
    // The teacher's folder is entered as a source folder as well, so both kinds of protection may
    // apply to the same path.
    config::setSourceFolder(QStringLiteral("Meine Dateien"), HOME_PATH);
    config::setSourceFolder(QStringLiteral("Vorlagen"), room.path(source));

    DELETE_STUDENT_DATA(true);
    for (const QString &file : kept)
        QVERIFY2(room.exists(file), qPrintable(file));
    const QDir student(room.path(root + QStringLiteral("/PC01")));
    // The filter names hidden entries because they would not be counted otherwise, and a folder
    // with a leftover hidden file would pass as empty.
    QVERIFY(student.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    // A linked folder that is not named as stayed must have been cleared. With "teacher/marks"
    // PC09 is named, so linked.txt must exist; with "teacher/room/.store" nothing is named, so it
    // must be gone.
    if (!linkTarget.isEmpty())
        QCOMPARE(room.exists(linked), !stayed.isEmpty());
    QCOMPARE(modal.messageTexts(),
             QStringList{stayed.isEmpty() ? QStringLiteral("Alle Schülerdaten wurden gelöscht")
                                          : QStringLiteral("Nicht alle Schülerdaten konnten gelöscht werden:\r")
                                                + room.path(stayed) + QStringLiteral("  (Zugriff verweigert)")});
}

// The rows are shared through the support helper and have to fill the columns "way" and "reached",
// which the test fetches by name.
void TestDeleteStudentData::onlyTrustedLinksLeadToAStudentFolder_data() { addStudentFolderWayRows(); }

// A student folder reached only through a link someone else owns is passed over and
// named; what the link leads to (another room's exam) stays whole.
void TestDeleteStudentData::onlyTrustedLinksLeadToAStudentFolder()
{
    QFETCH(QString, way);
    QFETCH(bool, reached);
    // Asked before anything is laid out, so a run without the needed rights is skipped and not
    // counted as a failure.
    if (!canStageStudentFolderWays())
        QSKIP("giving a link to another owner takes root");
    TestRoom room;
    ScriptedModal modal;
    // An ordinary student folder beside the staged link: it must be cleared whether or not the
    // link is followed.
    room.writeFile(QStringLiteral("room/PC01/a.txt"));
    stageStudentFolderWay(room, way);
    configure(room, QStringLiteral("*.*"));

    DELETE_STUDENT_DATA(true);
    QVERIFY(!room.exists(QStringLiteral("room/PC01/a.txt")));
    // The file at the far end of the link goes exactly when the row says that the link may be
    // followed.
    QCOMPARE(room.exists(studentFolderWayEnd(way) + QStringLiteral("/work.txt")), !reached);
    // The message names the entry in the room, room/anna, and not the place to which the link
    // leads.
    QCOMPARE(modal.messageTexts(),
             QStringList{reached ? QStringLiteral("Alle Schülerdaten wurden gelöscht")
                                 : QStringLiteral("Nicht alle Schülerdaten konnten gelöscht werden:\r")
                                       + room.path(QStringLiteral("room/anna"))
                                       + QStringLiteral("  (Verknüpfung wird nicht gefolgt)")});
}

void TestDeleteStudentData::maskNamingAPathSelectsNothing_data()
{
    QTest::addColumn<QString>("mask");
    // Joined to the room's path and expanded, this mask would reach elsewhere, the teacher's
    // folder and the room itself.
    QTest::newRow("the folder above the room") << QStringLiteral("../*");
    QTest::newRow("the room again, through its parent") << QStringLiteral("../room/*");
    QTest::newRow("inside every student folder") << QStringLiteral("*/*");
    // Without its last character this mask would fit s01, s02 and s04; the separator alone makes
    // it find nothing.
    QTest::newRow("a trailing separator") << QStringLiteral("s0*/");
}

// The mask is matched against names in the room, and no name holds a separator: such a
// mask finds no student folder, says so, and touches nothing.
void TestDeleteStudentData::maskNamingAPathSelectsNothing()
{
    QFETCH(QString, mask);
    TestRoom room;
    ScriptedModal modal;
    furnish(room);
    configure(room, mask);
    DELETE_STUDENT_DATA(true);
    QCOMPARE(room.everything(), kFurnished);
    const QString noneFound = QStringLiteral("Die Verzeichnisse für die Schülerdaten wurden nicht gefunden");
    QCOMPARE(modal.messageTexts(), QStringList{noneFound});
}

void TestDeleteStudentData::completionMessage_data()
{
    QTest::addColumn<QString>("root"); // below the temporary folder
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("failing"); // below the temporary folder; empty: nothing fails
    QTest::addColumn<QString>("message"); // @ROOT@ and @TMP@ stand for the folders

    // A root that cannot be listed is reported as an access error, which differs from a root that
    // was read but held no fitting folder.
    QTest::newRow("root missing") << QStringLiteral("nowhere") << QStringLiteral("*.*") << QString()
                                  << QStringLiteral("Fehler beim Zugriff auf\r@ROOT@");
    QTest::newRow("nothing matches") << QStringLiteral("room") << QStringLiteral("x*") << QString()
                                     << QStringLiteral("Die Verzeichnisse für die Schülerdaten wurden nicht gefunden");
    // s03.txt is the only entry that fits, and being a file it leaves the search as empty as if
    // nothing had matched.
    QTest::newRow("only a plain file matches")
        << QStringLiteral("room") << QStringLiteral("s03*") << QString()
        << QStringLiteral("Die Verzeichnisse für die Schülerdaten wurden nicht gefunden");
    QTest::newRow("every file went") << QStringLiteral("room") << QStringLiteral("*.*") << QString()
                                     << QStringLiteral("Alle Schülerdaten wurden gelöscht");
    QTest::newRow("one file stayed")
        << QStringLiteral("room") << QStringLiteral("*.*") << QStringLiteral("room/s02/sub/deeper/b.txt")
        << QStringLiteral("Nicht alle Schülerdaten konnten gelöscht werden:\r@TMP@/room/s02/sub/deeper/b.txt"
                          "  (Zugriff verweigert)");
    // The file is named by its path through the link, room/s04/a.txt, and not as elsewhere/a.txt.
    // The injector compares full names, so the row has to use that form too.
    QTest::newRow("a file of a linked student folder stayed")
        << QStringLiteral("room") << QStringLiteral("*.*") << QStringLiteral("room/s04/a.txt")
        << QStringLiteral("Nicht alle Schülerdaten konnten gelöscht werden:\r@TMP@/room/s04/a.txt  (Zugriff verweigert)");
    // The search of the room breaks off at the second student folder listed: the one found
    // before it is cleared, and the room is named after it.
    QTest::newRow("the room's listing broke off")
        << QStringLiteral("room") << QStringLiteral("*.*") << QStringLiteral("~room/s0")
        << QStringLiteral("Nicht alle Schülerdaten konnten gelöscht werden:\r@TMP@/room"
                          "  (Verzeichnisliste brach ab: Server nicht erreichbar)");
    // The listing fails before it has given a single entry, so there is nothing to clear and the
    // message is the one for a missing root.
    QTest::newRow("the room's listing broke off at once")
        << QStringLiteral("room") << QStringLiteral("*.*") << QStringLiteral("~*")
        << QStringLiteral("Fehler beim Zugriff auf\r@ROOT@");
    // The reason is the system's own text for ENOENT, fetched at run time because its wording
    // depends on the platform.
    QTest::newRow("a linked student folder whose folder is gone")
        << QStringLiteral("room") << QStringLiteral("*.*") << QStringLiteral(">elsewhere")
        << QStringLiteral("Nicht alle Schülerdaten konnten gelöscht werden:\r@TMP@/room/s04  (%1)")
               .arg(QString::fromLocal8Bit(strerror(ENOENT)));
}

void TestDeleteStudentData::completionMessage()
{
    QFETCH(QString, root);
    QFETCH(QString, mask);
    QFETCH(QString, failing);
    QFETCH(QString, message);
    TestRoom room;
    ScriptedModal modal;
    furnish(room);
    configure(room, mask);
    TARGET_PATH = room.path(root);
    // "~name": the room's listing breaks off at the second entry that begins so (at the
    // first with "*"); ">folder": the folder is gone.
    const bool breaking = failing.startsWith(u'~');
    // Done after furnish, so room/s04 is still in the room but its target is gone.
    if (failing.startsWith(u'>'))
        QVERIFY(QDir(room.path(failing.mid(1))).removeRecursively());
    // The marker "~" is cut off before the path is built, so "~room/s0" becomes the full path
    // prefix of s01, s02 and the rest. With ">" the name is left as it is and fits no file, so no
    // fault is injected.
    const QString failingName = failing.isEmpty() ? QString() : room.path(breaking ? failing.mid(1) : failing);
    const QString roomEntries = room.path(QStringLiteral("room/"));
    int listed = 0;
    platform::setFaultInjector([&](FileStep step, const QString &fullName) {
        // The "~*" row: the first entry listed under the room already gives EIO.
        if (step == FileStep::ListEntry && breaking && failingName.endsWith(u'*'))
            return fullName.startsWith(roomEntries) ? EIO : 0;
        // The count rises only for names with the prefix, and the fault comes just at 2. Later
        // entries with the same prefix, such as files inside a student folder, push the count on
        // and pass.
        if (step == FileStep::ListEntry && breaking)
            return fullName.startsWith(failingName) && ++listed == 2 ? EIO : 0;
        // Only the deletion of the one named file is refused; EACCES is what the message shows as
        // "Zugriff verweigert".
        return step == FileStep::DeleteFile && fullName == failingName ? EACCES : 0;
    });

    DELETE_STUDENT_DATA(true);
    // The placeholders are filled in here because the temporary folder does not exist yet when the
    // rows are built.
    message.replace(QStringLiteral("@ROOT@"), TARGET_PATH).replace(QStringLiteral("@TMP@"), room.path(QString()));
    QCOMPARE(modal.messageTexts(), QStringList{message});
    QCOMPARE(modal.messages.first().caption, QStringLiteral("TRELVIX"));
    QCOMPARE(modal.messages.first().flags, 0);
}

void TestDeleteStudentData::atMostFiveNamesAreShown_data()
{
    QTest::addColumn<int>("folders");   // student folders, in each of which
    QTest::addColumn<int>("filesEach"); // that many files stay
    // Five is the limit, so every name fits and no counting line may follow.
    QTest::newRow("five in five folders") << 5 << 1;
    QTest::newRow("six in six folders") << 6 << 1;
    // Twelve files but only three folders: the list of names is cut short while the list of
    // folders is shown in full.
    QTest::newRow("twelve in three folders") << 3 << 4;
}

// The first five names that stayed, each with its reason; when there were more, how many
// and the student folders where the clearing stopped, the first five and how many more.
void TestDeleteStudentData::atMostFiveNamesAreShown()
{
    QFETCH(int, folders);
    QFETCH(int, filesEach);
    TestRoom room;
    ScriptedModal modal;
    QStringList failing;
    QStringList failingFolders;
    // Builds every line that may appear, for files and for folders, complete with the reason, so
    // that lines of the message can be looked up whole.
    for (int folder = 1; folder <= folders; ++folder) {
        failingFolders.append(room.path(QStringLiteral("room/s%1").arg(folder)) + QStringLiteral("  (in Gebrauch)"));
        for (int file = 1; file <= filesEach; ++file) {
            const QString name = QStringLiteral("room/s%1/file%2.txt").arg(folder).arg(file);
            room.writeFile(name);
            failing.append(room.path(name) + QStringLiteral("  (in Gebrauch)"));
        }
    }
    configure(room, QStringLiteral("*.*"));
    // Every deletion of a .txt file fails with EBUSY, shown as "in Gebrauch", so all files written
    // above stay.
    platform::setFaultInjector([&](FileStep step, const QString &fullName) {
        return step == FileStep::DeleteFile && fullName.endsWith(QStringLiteral(".txt")) ? EBUSY : 0;
    });

    DELETE_STUDENT_DATA(false);
    QCOMPARE(modal.messages.size(), 1);
    QStringList lines = modal.messages.first().text.split(u'\r');
    QCOMPARE(lines.takeFirst(), QStringLiteral("Nicht alle Schülerdaten konnten gelöscht werden:"));
    const qsizetype stayed = failing.size();
    // Looked up in the list and not compared by position, since the order in which the failures
    // are reported is not fixed here.
    for (const QString &line : lines.mid(0, std::min<qsizetype>(stayed, 5)))
        QVERIFY2(failing.contains(line), qPrintable(line));
    lines.remove(0, std::min<qsizetype>(stayed, 5));
    // With five or fewer the message ends after the names.
    if (stayed <= 5) {
        QCOMPARE(lines, QStringList());
        return;
    }
    // With 12 files in three folders this reads "und 7 weitere", followed by the line for 12
    // entries and three folders. With six in six it reads "und 1 weitere", then six entries and
    // five folders.
    QCOMPARE(lines.takeFirst(), QStringLiteral("und %1 weitere").arg(stayed - 5));
    QCOMPARE(lines.takeFirst(), QStringLiteral("%1 Einträge sind geblieben, in diesen Schülerverzeichnissen:").arg(stayed));
    for (const QString &line : lines.mid(0, std::min(folders, 5)))
        QVERIFY2(failingFolders.contains(line), qPrintable(line));
    lines.remove(0, std::min(folders, 5));
    // Only the row with six folders has a line left at this point, "und 1 weitere"; with three
    // folders the message must end here.
    QCOMPARE(lines, folders > 5 ? QStringList{QStringLiteral("und %1 weitere").arg(folders - 5)} : QStringList());
}

namespace {

// Notes whether the wait cursor is up when a message is shown.
class CursorWatchingModal : public ScriptedModal {
public:
    int messageBox(const QString &text, const QString &caption, int flags) override
    {
        // Noted before the base class handles the message, so it tells the cursor's state at the
        // moment the box would appear.
        waitCursorAtMessage = QApplication::overrideCursor() != nullptr;
        return ScriptedModal::messageBox(text, caption, flags);
    }
    // Starts as true so that a run that shows no message at all fails the check in the test.
    bool waitCursorAtMessage = true;
};

} // namespace

void TestDeleteStudentData::waitCursorWhileClearingOnly()
{
    TestRoom room;
    CursorWatchingModal modal;
    furnish(room);
    configure(room, QStringLiteral("*.*"));
    QList<Qt::CursorShape> shapesWhileDeleting;
    std::mutex shapesMutex; // asked from every worker of the clearing
    // This injector never makes a step fail; it uses the call made at each file step as a chance
    // to look at the cursor.
    platform::setFaultInjector([&](FileStep, const QString &) {
        const QCursor *cursor = QApplication::overrideCursor();
        const std::lock_guard lock(shapesMutex);
        // A missing override cursor is noted as an arrow, so a step taken without the wait cursor
        // fails the check below.
        shapesWhileDeleting.append(cursor ? cursor->shape() : Qt::ArrowCursor);
        return 0;
    });

    DELETE_STUDENT_DATA(true);
    // all_of is true for an empty list, so without this line the next check would pass even if no
    // step had been seen.
    QVERIFY(!shapesWhileDeleting.isEmpty());
    QVERIFY(std::all_of(shapesWhileDeleting.cbegin(), shapesWhileDeleting.cend(),
                        [](Qt::CursorShape shape) { return shape == Qt::WaitCursor; }));
    // The wait cursor has to be gone before the message appears, not merely by the time the
    // routine returns, which the next line checks.
    QVERIFY(!modal.waitCursorAtMessage);
    QVERIFY(!QApplication::overrideCursor());
}

// The moc include that follows is needed because the Q_OBJECT class is declared in this .cpp and
// not in a header.
QTEST_MAIN(TestDeleteStudentData)
#include "tst_delete_student_data.moc"
