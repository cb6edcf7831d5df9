// SPDX-License-Identifier: GPL-3.0-or-later
// Copy runs in real rooms, started from the copy dialog as the teacher starts them.

#include "actions/TCOPY_ACTION_DLG.h"
#include "actions/TDEL_ACTION_DLG.h"
#include "widgets/DirectoryList.h"
#include "widgets/FileList.h"
#include "config/Configuration.h"
#include "config/StartUp.h"
#include "app/TCOPY_MAIN.h"
#include "platform/FaultInjection.h"
#include "support/OwnedLink.h"
#include "support/ScriptedModal.h"
#include "support/StudentFolderWays.h"
#include "support/TestRoom.h"
#include "util/JOIN_PATH.h"
#include "util/MSG_BOX.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <chrono>
#include <mutex>
#include <optional>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QString kCopied = QStringLiteral("Die ausgewählten Dateien wurden in die Schülerverzeichnisse kopiert.");
const QString kAccessDenied = QStringLiteral("  (Zugriff verweigert)");

// The closing message of a run in which `failed` of `copies` copies failed, in the student
// folders given, each with its reason.
QString failedCopies(int failed, int copies, const QStringList &folders)
{
    return QStringLiteral("%1 von %2 Kopien sind fehlgeschlagen, in diesen Schülerverzeichnissen:\r").arg(failed).arg(copies)
           + folders.join(u'\r');
}
const QString kNothingSelected = QStringLiteral("Es wurden keine Dateien ausgewählt.");

// Two student folders, a hidden one and a plain file that matches the mask; the teacher's
// folder holds a.txt, b.txt, c.txt and sub/d.txt, each holding its letter; PC01 has an
// older a.txt of its own.
void makeRoom(TestRoom &room)
{
    room.makeFolder(QStringLiteral("room/PC01"));
    room.makeFolder(QStringLiteral("room/PC02"));
    room.makeFolder(QStringLiteral("room/.PC03"));
    room.writeFile(QStringLiteral("room/PC04"), "not a folder");
    room.writeFile(QStringLiteral("room/PC01/a.txt"), "old");
    for (const char *name : {"a.txt", "b.txt", "c.txt", "sub/d.txt"}) {
        const QString file = QLatin1String(name);
        room.writeFile(QStringLiteral("teacher/") + file, QFileInfo(file).fileName().left(1).toUpper().toUtf8());
    }
    room.writeIni("[TARGET]\nPATH=" + room.root().toUtf8() + "\nSUBMASK=PC*\n[HOME]\nPATH=" + room.home().toUtf8()
                  + "\n");
}

// The room after start-up, as the program has it when the main window can be used.
void startUp(TestRoom &room, ScriptedModal &modal)
{
    makeRoom(room);
    QVERIFY(INIT_LANGUAGE());
    QVERIFY(READ_CONFIG(INI_NAME));
    modal.messages.clear(); // start-up's word about the missing archiver
}

// The teacher's part in the dialog: open a subfolder of the first source if asked, select
// the files named, press the copy button.
ScriptedModal::DialogStep copying(const QStringList &names, const QString &subfolder = QString())
{
    return [=](QDialog &shown) {
        auto &dialog = static_cast<TCOPY_ACTION_DLG &>(shown);
        if (!subfolder.isEmpty())
            dialog.SOURCE_DIRLIST->setCurrentFolder(JOIN_PATH(dialog.SOURCE_DIRLIST->currentFolder(), subfolder));
        widgets::FileList *files = dialog.SOURCE_FILELIST;
        for (const QString &name : names) {
            const QModelIndex item = files->model()->index(int(files->names().indexOf(name)), 0);
            files->selectionModel()->select(item, QItemSelectionModel::Select);
        }
        dialog.BTN_COPY->click();
        return dialog.result();
    };
}

// Every entry of a folder, hidden ones too: "name=content" for a file, "name/" for a folder.
QStringList contentOf(const QString &folder)
{
    QStringList entries;
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                             QDir::Name)) {
        QFile file(dir.filePath(name));
        if (QFileInfo(file).isDir())
            entries << name + u'/';
        else
            entries << name + u'=' + QString::fromUtf8(file.open(QIODevice::ReadOnly) ? file.readAll() : "?");
    }
    return entries;
}

void checkUntouchedNonStudentEntries(const TestRoom &room)
{
    QVERIFY(contentOf(room.path(QStringLiteral("room/.PC03"))).isEmpty());
    QCOMPARE(room.readFile(QStringLiteral("room/PC04")), QByteArray("not a folder"));
}

QString noteFor(const TestRoom &room, const QString &name, const QString &studentFolder)
{
    return name + QStringLiteral("  ->  ") + room.path(QStringLiteral("room/") + studentFolder);
}

} // namespace

class TestCopyRun : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void copiesIntoEveryStudentFolder_data();
    void copiesIntoEveryStudentFolder();
    void failedCopyAsksAndGoesOn_data();
    void failedCopyAsksAndGoesOn();
    void closingMessageSaysWhatFailed_data();
    void closingMessageSaysWhatFailed();
    void cancelAtTheFirstQuestionStopsTheRun();
    void plantedLinkIsReplacedNotFollowed();
    void noStudentFolderIsReported_data();
    void noStudentFolderIsReported();
    void copyButtonOffersTheClearingFirst_data();
    void copyButtonOffersTheClearingFirst();
    void clearingBeforeTheCopySparesTheTeachersFolder();
    void replacedFilesStayTheStudents();
    void hiddenFileThatWillNotGoIsTold_data();
    void hiddenFileThatWillNotGoIsTold();
    void noFileLandsInTheTeachersFolders_data();
    void noFileLandsInTheTeachersFolders();
    void onlyTrustedLinksLeadToAStudentFolder_data();
    void onlyTrustedLinksLeadToAStudentFolder();
    void copyReadsAndCarriesOnlyWhatItMay_data();
    void copyReadsAndCarriesOnlyWhatItMay();
    void stopDuringOneLargeCopyEndsAtTheNextPiece_data();
    void stopDuringOneLargeCopyEndsAtTheNextPiece();
};

void TestCopyRun::cleanup() { platform::setFaultInjector({}); }

void TestCopyRun::copiesIntoEveryStudentFolder_data()
{
    QTest::addColumn<QString>("subfolder");
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<QStringList>("pc01");
    QTest::addColumn<QStringList>("pc02");
    QTest::addColumn<QString>("endMessage");

    QTest::newRow("two of three files, one replacing an older one")
        << QString() << QStringList{"a.txt", "c.txt"} << QStringList{"a.txt=A", "c.txt=C"}
        << QStringList{"a.txt=A", "c.txt=C"} << kCopied;
    QTest::newRow("nothing selected") << QString() << QStringList() << QStringList{"a.txt=old"} << QStringList()
                                      << kNothingSelected;
    QTest::newRow("files of an opened subfolder land straight in the student folders")
        << "sub" << QStringList{"d.txt"} << QStringList{"a.txt=old", "d.txt=D"} << QStringList{"d.txt=D"}
        << kCopied;
}

void TestCopyRun::copiesIntoEveryStudentFolder()
{
    QFETCH(QString, subfolder);
    QFETCH(QStringList, selected);
    QFETCH(QStringList, pc01);
    QFETCH(QStringList, pc02);
    QFETCH(QString, endMessage);
    TestRoom room;
    ScriptedModal modal;
    startUp(room, modal);
    modal.dialogSteps << copying(selected, subfolder);

    QCOMPARE(RUN_COPY_DIALOG(), IDOK);

    QCOMPARE(contentOf(room.path(QStringLiteral("room/PC01"))), pc01);
    QCOMPARE(contentOf(room.path(QStringLiteral("room/PC02"))), pc02);
    checkUntouchedNonStudentEntries(room);
    QCOMPARE(modal.messageTexts(), QStringList{endMessage});
    QCOMPARE(modal.messages.first().caption, QStringLiteral("TRELVIX"));
    QCOMPARE(modal.messages.first().flags, MB_OK);
}

void TestCopyRun::closingMessageSaysWhatFailed_data()
{
    QTest::addColumn<QString>("situation");
    QTest::newRow("seven student folders where the copy fails") << QStringLiteral("seven read-only");
    QTest::newRow("the search of the room breaks off") << QStringLiteral("listing breaks off");
    QTest::newRow("a linked student folder whose folder is gone") << QStringLiteral("link to nowhere");
}

// "kopiert" only when every copy was made in every student folder: otherwise the closing
// message says how many copies failed and where (the first five student folders, each with
// its reason, and how many more), and that the search of the room broke off.
void TestCopyRun::closingMessageSaysWhatFailed()
{
    QFETCH(QString, situation);
    TestRoom room;
    ScriptedModal modal;
    startUp(room, modal);
    QStringList failingFolders;
    int met = 0;
    if (situation == u"seven read-only") {
        for (int number = 10; number <= 16; ++number) {
            const QString student = QStringLiteral("room/PC%1").arg(number);
            room.writeFile(student + QStringLiteral("/a.txt"), "read-only");
            QVERIFY(QFile::setPermissions(room.path(student + QStringLiteral("/a.txt")), QFile::ReadOwner));
            failingFolders << room.path(student) + kAccessDenied;
        }
    } else if (situation == u"listing breaks off") {
        // At the second of PC01 and PC02, whichever the search meets first.
        platform::setFaultInjector([&, pc01 = room.path(QStringLiteral("room/PC01")),
                                    pc02 = room.path(QStringLiteral("room/PC02"))](platform::FileStep step,
                                                                                  const QString &fullName) {
            return step == platform::FileStep::ListEntry && (fullName == pc01 || fullName == pc02) && ++met == 2 ? EIO : 0;
        });
    } else {
        QVERIFY(QFile::link(room.path(QStringLiteral("gone")), room.path(QStringLiteral("room/PC05"))));
    }
    modal.dialogSteps << copying({"a.txt"});

    QCOMPARE(RUN_COPY_DIALOG(), IDOK);

    const QStringList told = modal.messageTexts();
    if (situation == u"seven read-only") {
        QCOMPARE(told.size(), 8);
        QStringList lines = told.last().split(u'\r');
        QCOMPARE(lines.takeFirst(), QStringLiteral("7 von 9 Kopien sind fehlgeschlagen, in diesen Schülerverzeichnissen:"));
        QCOMPARE(lines.takeLast(), QStringLiteral("und 2 weitere"));
        QCOMPARE(lines.size(), 5);
        for (const QString &line : lines)
            QVERIFY2(failingFolders.contains(line), qPrintable(line));
    } else if (situation == u"listing breaks off") {
        const QStringList copied{contentOf(room.path(QStringLiteral("room/PC01"))).contains(QStringLiteral("a.txt=A"))
                                     ? QStringLiteral("PC01")
                                     : QString(),
                                 contentOf(room.path(QStringLiteral("room/PC02"))) == QStringList{"a.txt=A"}
                                     ? QStringLiteral("PC02")
                                     : QString()};
        QCOMPARE(copied.join(QString()).size(), 4); // one of them, not both
        QCOMPARE(told, QStringList{QStringLiteral("Nicht alle Schülerverzeichnisse konnten gefunden werden:\r")
                                   + room.root() + QStringLiteral("  (Verzeichnisliste brach ab: Server nicht erreichbar)")});
    } else {
        const QString gone = room.path(QStringLiteral("room/PC05")) + QStringLiteral("  (")
                             + QString::fromLocal8Bit(strerror(ENOENT)) + u')';
        QCOMPARE(told, (QStringList{noteFor(room, "a.txt", "PC05"), failedCopies(1, 3, {gone})}));
    }
}

void TestCopyRun::failedCopyAsksAndGoesOn_data()
{
    QTest::addColumn<bool>("diskFull");
    QTest::newRow("target without any write bit") << false;
    QTest::newRow("disk full halfway through the copy") << true;
}

// PC01's a.txt cannot be replaced; OK goes on with b.txt and then PC02.
void TestCopyRun::failedCopyAsksAndGoesOn()
{
    QFETCH(bool, diskFull);
    TestRoom room;
    ScriptedModal modal;
    startUp(room, modal);
    const QString failing = room.path(QStringLiteral("room/PC01/a.txt"));
    std::optional<Qt::CursorShape> cursorWhileCopying;
    std::mutex seenByWorkers; // the injector is asked on every worker
    if (diskFull) {
        platform::setFaultInjector([&](platform::FileStep step, const QString &target) {
            const std::lock_guard lock(seenByWorkers);
            if (const QCursor *cursor = QApplication::overrideCursor())
                cursorWhileCopying = cursor->shape();
            return step == platform::FileStep::CopyData && target == failing ? ENOSPC : 0;
        });
    } else {
        QVERIFY(QFile::setPermissions(failing, QFile::ReadOwner | QFile::ReadGroup));
    }
    modal.dialogSteps << copying({"a.txt", "b.txt"});

    QCOMPARE(RUN_COPY_DIALOG(), IDOK);

    QCOMPARE(contentOf(room.path(QStringLiteral("room/PC01"))), (QStringList{"a.txt=old", "b.txt=B"}));
    QCOMPARE(contentOf(room.path(QStringLiteral("room/PC02"))), (QStringList{"a.txt=A", "b.txt=B"}));
    const QString reason = diskFull ? QStringLiteral("  (Datenträger voll)") : kAccessDenied;
    QCOMPARE(modal.messageTexts(), (QStringList{noteFor(room, "a.txt", "PC01"),
                                                failedCopies(1, 4, {room.path(QStringLiteral("room/PC01")) + reason})}));
    QCOMPARE(modal.messages.first().caption, QStringLiteral("Fehler beim Kopieren"));
    QCOMPARE(modal.messages.first().flags, MB_OKCANCEL);
    if (diskFull)
        QCOMPARE(cursorWhileCopying, std::optional(Qt::WaitCursor));
    QVERIFY(!QApplication::overrideCursor());
}

// Both student folders hold a read-only a.txt; whichever the search gives first asks.
void TestCopyRun::cancelAtTheFirstQuestionStopsTheRun()
{
    TestRoom room;
    ScriptedModal modal;
    startUp(room, modal);
    room.writeFile(QStringLiteral("room/PC02/a.txt"), "old");
    for (const char *folder : {"room/PC01/a.txt", "room/PC02/a.txt"})
        QVERIFY(QFile::setPermissions(room.path(QLatin1String(folder)), QFile::ReadOwner));
    modal.messageAnswers << IDCANCEL;
    modal.dialogSteps << copying({"a.txt", "b.txt"});

    QCOMPARE(RUN_COPY_DIALOG(), IDOK);

    QCOMPARE(modal.messages.size(), 1);
    QCOMPARE(modal.messages.first().caption, QStringLiteral("Fehler beim Kopieren"));
    QCOMPARE(contentOf(room.path(QStringLiteral("room/PC01"))), QStringList{"a.txt=old"});
    QCOMPARE(contentOf(room.path(QStringLiteral("room/PC02"))), QStringList{"a.txt=old"});
}

void TestCopyRun::plantedLinkIsReplacedNotFollowed()
{
    TestRoom room;
    ScriptedModal modal;
    startUp(room, modal);
    room.writeFile(QStringLiteral("teacher-secret.txt"), "marks");
    QVERIFY(QFile::link(room.path(QStringLiteral("teacher-secret.txt")), room.path(QStringLiteral("room/PC02/a.txt"))));
    modal.dialogSteps << copying({"a.txt"});

    QCOMPARE(RUN_COPY_DIALOG(), IDOK);

    QVERIFY(!QFileInfo(room.path(QStringLiteral("room/PC02/a.txt"))).isSymLink());
    QCOMPARE(contentOf(room.path(QStringLiteral("room/PC02"))), QStringList{"a.txt=A"});
    QCOMPARE(room.readFile(QStringLiteral("teacher-secret.txt")), QByteArray("marks"));
    QCOMPARE(modal.messageTexts(), QStringList{kCopied});
}

void TestCopyRun::noStudentFolderIsReported_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<bool>("rootGone");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("selected");
    QTest::newRow("root unreachable") << "PC*" << true << "Fehler beim Zugriff auf\r" << QStringList{"a.txt"};
    QTest::newRow("nothing matches the mask")
        << "XY*" << false << "Die Verzeichnisse für die Schülerdaten wurden nicht gefunden" << QStringList{"a.txt"};
    QTest::newRow("only a plain file matches the mask")
        << "PC04" << false << "Die Verzeichnisse für die Schülerdaten wurden nicht gefunden" << QStringList{"a.txt"};
    // Joined to the root, "../*" would search the folder above the room.
    QTest::newRow("a mask naming a path") << "../*" << false
                                          << "Die Verzeichnisse für die Schülerdaten wurden nicht gefunden" << QStringList{"a.txt"};
}

void TestCopyRun::noStudentFolderIsReported()
{
    QFETCH(QString, mask);
    QFETCH(bool, rootGone);
    QFETCH(QString, message);
    QFETCH(QStringList, selected);
    TestRoom room;
    ScriptedModal modal;
    startUp(room, modal);
    SUB_MASK = mask;
    if (rootGone) {
        QVERIFY(QDir().rename(room.root(), room.path(QStringLiteral("room-moved"))));
        message += room.root();
    }
    modal.dialogSteps << copying(selected);

    QCOMPARE(RUN_COPY_DIALOG(), IDOK);

    QCOMPARE(modal.messageTexts(), QStringList{message});
    const QString root = rootGone ? room.path(QStringLiteral("room-moved")) : room.root();
    QCOMPARE(contentOf(root), (QStringList{".PC03/", "PC01/", "PC02/", "PC04=not a folder"}));
    QCOMPARE(contentOf(root + QStringLiteral("/PC01")), QStringList{"a.txt=old"});
    QCOMPARE(contentOf(root + QStringLiteral("/PC02")), QStringList());
    const QString rootName = rootGone ? QStringLiteral("room-moved/") : QStringLiteral("room/");
    QCOMPARE(contentOf(room.path(QString())), (QStringList{"program/", rootName, "teacher/"}));
}

void TestCopyRun::copyButtonOffersTheClearingFirst_data()
{
    QTest::addColumn<int>("clearingAnswer");
    QTest::addColumn<bool>("copy");
    QTest::addColumn<QStringList>("pc01");
    QTest::addColumn<QStringList>("pc02");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("No, then a copy") << actions::kModalResultNo << true << QStringList{"a.txt=old", "b.txt=B"}
                                     << QStringList{"b.txt=B", "work/"} << QStringList{kCopied};
    QTest::newRow("Yes, then the copy dialog cancelled")
        << actions::kModalResultYes << false << QStringList() << QStringList() << QStringList{"Alle Schülerdaten wurden gelöscht"};
}

void TestCopyRun::copyButtonOffersTheClearingFirst()
{
    QFETCH(int, clearingAnswer);
    QFETCH(bool, copy);
    QFETCH(QStringList, pc01);
    QFETCH(QStringList, pc02);
    QFETCH(QStringList, messages);
    TestRoom room;
    ScriptedModal modal;
    makeRoom(room);
    room.writeFile(QStringLiteral("room/PC02/work/notes.txt"), "notes");
    TCOPY_MAIN window;
    QVERIFY(!window.terminationRequested());
    modal.messages.clear();
    QString askedPattern;
    modal.dialogSteps << [&](QDialog &shown) {
        askedPattern = static_cast<TDEL_ACTION_DLG &>(shown).LAB_DEL->text();
        return clearingAnswer;
    };
    modal.dialogSteps << (copy ? copying({"b.txt"}) : [](QDialog &shown) {
        static_cast<TCOPY_ACTION_DLG &>(shown).BTN_CANCEL->click();
        return shown.result();
    });

    window.BTN_COPY->click();

    QCOMPARE(modal.dialogsShown, 2);
    QVERIFY(askedPattern.endsWith(QStringLiteral("(") + room.root() + QStringLiteral("/PC*)")));
    QCOMPARE(contentOf(room.path(QStringLiteral("room/PC01"))), pc01);
    QCOMPARE(contentOf(room.path(QStringLiteral("room/PC02"))), pc02);
    QCOMPARE(modal.messageTexts(), messages);
}

// The clearing the copy button offers passes over a student folder that is a link to the
// teacher's folder, as the delete button's does, and the copy then goes into the others;
// the copy into that folder fails and is asked about.
void TestCopyRun::clearingBeforeTheCopySparesTheTeachersFolder()
{
    TestRoom room;
    ScriptedModal modal;
    makeRoom(room);
    QVERIFY(QFile::link(room.home(), room.path(QStringLiteral("room/PC09"))));
    const QStringList teachersFiles = contentOf(room.home());
    TCOPY_MAIN window;
    QVERIFY(!window.terminationRequested());
    modal.messages.clear();
    modal.dialogSteps << [](QDialog &) { return actions::kModalResultYes; };
    modal.dialogSteps << copying({"b.txt"});

    window.BTN_COPY->click();

    QCOMPARE(contentOf(room.home()), teachersFiles);
    QCOMPARE(contentOf(room.home() + QStringLiteral("/sub")), QStringList{"d.txt=D"});
    QCOMPARE(contentOf(room.path(QStringLiteral("room/PC01"))), QStringList{"b.txt=B"});
    QCOMPARE(contentOf(room.path(QStringLiteral("room/PC02"))), QStringList{"b.txt=B"});
    const QString pc09 = room.path(QStringLiteral("room/PC09")) + kAccessDenied;
    const QString spared = QStringLiteral("Nicht alle Schülerdaten konnten gelöscht werden:\r") + pc09;
    QCOMPARE(modal.messageTexts(), (QStringList{spared, noteFor(room, "b.txt", "PC09"), failedCopies(1, 3, {pc09})}));
}

// The teacher's a.txt is private (0600); PC01's older a.txt belongs to its student
// ("nobody") and is open to the class. After the run it still is; PC02's new a.txt is
// the teacher's, with the mode the umask leaves.
void TestCopyRun::replacedFilesStayTheStudents()
{
    if (geteuid() != 0)
        QSKIP("only root can hand the student's file to another owner");
    TestRoom room;
    ScriptedModal modal;
    startUp(room, modal);
    const QByteArray teachers = QFile::encodeName(room.path(QStringLiteral("teacher/a.txt")));
    const QByteArray students = QFile::encodeName(room.path(QStringLiteral("room/PC01/a.txt")));
    QCOMPARE(chmod(teachers.constData(), 0600), 0);
    QCOMPARE(chown(students.constData(), 65534, 65534), 0);
    QCOMPARE(chmod(students.constData(), 0664), 0);
    const mode_t earlierUmask = umask(022);
    const auto umaskBack = qScopeGuard([earlierUmask] { umask(earlierUmask); });
    modal.dialogSteps << copying({"a.txt"});

    QCOMPARE(RUN_COPY_DIALOG(), IDOK);

    QCOMPARE(modal.messageTexts(), QStringList{kCopied});
    struct stat replaced {}, made {};
    QCOMPARE(stat(students.constData(), &replaced), 0);
    QCOMPARE(stat(QFile::encodeName(room.path(QStringLiteral("room/PC02/a.txt"))).constData(), &made), 0);
    QCOMPARE(room.readFile(QStringLiteral("room/PC01/a.txt")), QByteArray("A"));
    QCOMPARE(replaced.st_uid, uid_t(65534));
    QCOMPARE(replaced.st_gid, gid_t(65534));
    QCOMPARE(replaced.st_mode & 07777, mode_t(0664));
    QCOMPARE(made.st_uid, uid_t(0));
    QCOMPARE(made.st_mode & 07777, mode_t(0600));
}

void TestCopyRun::hiddenFileThatWillNotGoIsTold_data()
{
    QTest::addColumn<int>("refusals");
    QTest::newRow("refused for a moment") << 2;
    QTest::newRow("refused for good") << 1000;
}

// A share without unnamed files that refuses, for a while after the close, to remove the
// hidden file of PC01's failed a.txt: the removal is tried again, and a file that stays
// is named to the teacher before the run's last message.
void TestCopyRun::hiddenFileThatWillNotGoIsTold()
{
    QFETCH(int, refusals);
    TestRoom room;
    ScriptedModal modal;
    startUp(room, modal);
    const QString failing = room.path(QStringLiteral("room/PC01/a.txt"));
    std::atomic_int refused = 0;
    platform::setFaultInjector([&](platform::FileStep step, const QString &target) {
        if (step == platform::FileStep::MakeUnnamedFile)
            return EOPNOTSUPP;
        if (step == platform::FileStep::ReplaceTarget && target == failing)
            return EACCES;
        if (step == platform::FileStep::RemoveHiddenCopy && refused < refusals) {
            ++refused;
            return EBUSY;
        }
        return 0;
    });
    modal.dialogSteps << copying({"a.txt"});

    QCOMPARE(RUN_COPY_DIALOG(), IDOK);

    const QStringList hidden =
        QDir(room.path(QStringLiteral("room/PC01"))).entryList({QStringLiteral(".trelvix-*")}, QDir::Files | QDir::Hidden);
    QCOMPARE(hidden.size(), refusals > 2 ? 1 : 0);
    QStringList told{noteFor(room, "a.txt", "PC01"),
                     failedCopies(1, 2, {room.path(QStringLiteral("room/PC01")) + kAccessDenied})};
    if (!hidden.isEmpty())
        told.insert(1, QStringLiteral("Diese verborgenen Dateien fehlgeschlagener Kopien konnten nicht entfernt werden:\r")
                           + room.path(QStringLiteral("room/PC01/")) + hidden.first());
    QCOMPARE(modal.messageTexts(), told);
    QCOMPARE(contentOf(room.path(QStringLiteral("room/PC02"))), QStringList{"a.txt=A"});
}


void TestCopyRun::noFileLandsInTheTeachersFolders_data()
{
    QTest::addColumn<QString>("root");       // below the temporary folder
    QTest::addColumn<QString>("linkTarget"); // of the student folder PC05; a real folder when empty
    QTest::addColumn<bool>("copied");

    const QString room = QStringLiteral("room");
    QTest::newRow("a link to the teacher's folder") << room << QStringLiteral("teacher") << false;
    QTest::newRow("a link into the teacher's folder") << room << QStringLiteral("teacher/sub") << false;
    QTest::newRow("a link into a source folder") << room << QStringLiteral("vorlagen/mathe") << false;
    QTest::newRow("a student folder of a room inside the teacher's folder")
        << QStringLiteral("teacher/raum") << QString() << true;
}

// A student folder that lies in the teacher's folder or a source folder gets no file: the
// copy fails and is asked about as any failed copy, and the teacher's files stay as they
// are. A room kept inside the teacher's folder is still a room.
void TestCopyRun::noFileLandsInTheTeachersFolders()
{
    QFETCH(QString, root);
    QFETCH(QString, linkTarget);
    QFETCH(bool, copied);
    TestRoom room;
    ScriptedModal modal;
    startUp(room, modal);
    room.writeFile(QStringLiteral("vorlagen/mathe/b.txt"), "Vorlage");
    config::setSourceFolder(QStringLiteral("Vorlagen"), room.path(QStringLiteral("vorlagen")));
    TARGET_PATH = room.path(root);
    room.makeFolder(root + QStringLiteral("/PC01"));
    const QString student = root + QStringLiteral("/PC05");
    if (linkTarget.isEmpty())
        room.makeFolder(student);
    else
        QVERIFY(QFile::link(room.path(linkTarget), room.path(student)));
    const QString end = room.path(linkTarget.isEmpty() ? student : linkTarget);
    room.writeFile(QStringLiteral("teacher/b.txt"), "Neu");
    const QStringList before = contentOf(end);
    modal.dialogSteps << copying({"b.txt"});

    QCOMPARE(RUN_COPY_DIALOG(), IDOK);

    QVERIFY(contentOf(room.path(root + QStringLiteral("/PC01"))).contains(QStringLiteral("b.txt=Neu")));
    QCOMPARE(contentOf(end), copied ? QStringList{"b.txt=Neu"} : before);
    const QString failure = QStringLiteral("b.txt  ->  ") + room.path(student);
    QCOMPARE(modal.messageTexts(), copied ? QStringList{kCopied}
                                          : (QStringList{failure, failedCopies(1, 3, {room.path(student) + kAccessDenied})}));
}

void TestCopyRun::onlyTrustedLinksLeadToAStudentFolder_data() { addStudentFolderWayRows(); }

// No file is placed through a link someone else owns on the way to a student folder: the
// copy into it fails and is asked about, and what the link leads to stays as it was.
void TestCopyRun::onlyTrustedLinksLeadToAStudentFolder()
{
    QFETCH(QString, way);
    QFETCH(bool, reached);
    if (!canStageStudentFolderWays())
        QSKIP("giving a link to another owner takes root");
    TestRoom room;
    ScriptedModal modal;
    startUp(room, modal);
    stageStudentFolderWay(room, way);
    SUB_MASK = QStringLiteral("*.*");
    modal.dialogSteps << copying({"a.txt"});

    QCOMPARE(RUN_COPY_DIALOG(), IDOK);

    QCOMPARE(contentOf(room.path(QStringLiteral("room/PC02"))), QStringList{"a.txt=A"});
    const QStringList work{QStringLiteral("work.txt=anna's work")};
    QCOMPARE(contentOf(room.path(studentFolderWayEnd(way))), reached ? QStringList{"a.txt=A"} + work : work);
    const QString notFollowed = room.path(QStringLiteral("room/anna")) + QStringLiteral("  (Verknüpfung wird nicht gefolgt)");
    QCOMPARE(modal.messageTexts(), reached ? QStringList{kCopied}
                                           : (QStringList{noteFor(room, "a.txt", "anna"), failedCopies(1, 3, {notFollowed})}));
}

void TestCopyRun::copyReadsAndCarriesOnlyWhatItMay_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("subfolder"); // of the teacher's folder the copy is made from
    QTest::addColumn<bool>("copied");
    QTest::addColumn<uint>("pc01Mode"); // of PC01's a.txt afterwards (its older one was 0664)
    QTest::addColumn<uint>("pc02Mode"); // of PC02's new a.txt
    for (const uint mode : {04755u, 02755u, 01777u, 06777u}) {
        QTest::addRow("the teacher's a.txt of mode %o", mode) << u"source %1"_s.arg(mode, 0, 8) << QString() << true
                                                              << 0664u << (mode & 0755);
        QTest::addRow("PC01's older a.txt of mode %o", mode) << u"older %1"_s.arg(mode, 0, 8) << QString() << true
                                                             << (mode & 0777) << 0644u;
    }
    QTest::newRow("the teacher's own link to the source folder") << u"own link"_s << u"aktuell"_s << true << 0664u
                                                                 << 0644u;
    QTest::newRow("a student's link as the source file") << u"student's file"_s << u"anna"_s << false << 0664u << 0u;
    QTest::newRow("a student's link on the way to the source")
        << u"student's folder"_s << u"abgabe"_s << false << 0664u << 0u;
}

// What a copy reads and what it carries: no set-user-ID, set-group-ID or sticky bit
// from the source or from the replaced file, and nothing through a student's link (each
// copy from there fails and is asked about); the teacher's own link leads where it leads.
void TestCopyRun::copyReadsAndCarriesOnlyWhatItMay()
{
    QFETCH(QString, situation);
    QFETCH(QString, subfolder);
    QFETCH(bool, copied);
    QFETCH(uint, pc01Mode);
    QFETCH(uint, pc02Mode);
    if (geteuid() != 0)
        QSKIP("giving a file or a link to another owner takes root");
    TestRoom room;
    ScriptedModal modal;
    startUp(room, modal);
    const mode_t earlierUmask = umask(022);
    const auto umaskBack = qScopeGuard([earlierUmask] { umask(earlierUmask); });
    const auto native = [&](const QString &relative) { return QFile::encodeName(room.path(relative)); };
    const auto link = [&](const QString &to, const QString &name, uid_t owner) {
        makeLinkOwnedBy(room.path(to), room.path(name), owner);
    };
    constexpr uid_t kStudent = 65534;
    QCOMPARE(chown(native(u"room/PC01/a.txt"_s).constData(), kStudent, kStudent), 0);
    QCOMPARE(chmod(native(u"room/PC01/a.txt"_s).constData(), 0664), 0);
    room.writeFile(u"noten.txt"_s, "the grades");
    QCOMPARE(chmod(native(u"noten.txt"_s).constData(), 0600), 0);
    const QString mode = situation.section(u' ', 1);
    if (situation.startsWith(u"source")) {
        QCOMPARE(chmod(native(u"teacher/a.txt"_s).constData(), mode.toUInt(nullptr, 8)), 0);
    } else if (situation.startsWith(u"older")) {
        QCOMPARE(chmod(native(u"room/PC01/a.txt"_s).constData(), mode.toUInt(nullptr, 8)), 0);
    } else if (situation == u"own link") {
        room.writeFile(u"2026/a.txt"_s, "A");
        link(u"2026"_s, u"teacher/aktuell"_s, geteuid());
    } else if (situation == u"student's file") {
        room.makeFolder(u"teacher/anna"_s);
        QCOMPARE(chown(native(u"teacher/anna"_s).constData(), kStudent, kStudent), 0);
        link(u"noten.txt"_s, u"teacher/anna/a.txt"_s, kStudent);
    } else {
        room.writeFile(u"anna/a.txt"_s, "the grades");
        link(u"anna"_s, u"teacher/abgabe"_s, kStudent);
    }
    modal.dialogSteps << copying({"a.txt"}, subfolder);

    QCOMPARE(RUN_COPY_DIALOG(), IDOK);

    // The folders come in the search's order, in the questions and in the closing message.
    QStringList told = modal.messageTexts();
    std::sort(told.begin(), told.end() - 1);
    if (!copied) {
        QStringList closing = told.last().split(u'\r');
        std::sort(closing.begin() + 1, closing.end());
        told.last() = closing.join(u'\r');
    }
    const QString notFollowed = QStringLiteral("  (Verknüpfung wird nicht gefolgt)");
    const QStringList failed{noteFor(room, "a.txt", "PC01"), noteFor(room, "a.txt", "PC02"),
                             failedCopies(2, 2, {room.path(u"room/PC01"_s) + notFollowed,
                                                 room.path(u"room/PC02"_s) + notFollowed})};
    QCOMPARE(told, copied ? QStringList{kCopied} : failed);
    QCOMPARE(room.readFile(u"room/PC01/a.txt"_s), copied ? QByteArray("A") : QByteArray("old"));
    QCOMPARE(contentOf(room.path(u"room/PC02"_s)), copied ? QStringList{u"a.txt=A"_s} : QStringList());
    struct stat pc01 {}, pc02 {};
    QCOMPARE(stat(native(u"room/PC01/a.txt"_s).constData(), &pc01), 0);
    QCOMPARE(pc01.st_mode & 07777, mode_t(pc01Mode));
    QCOMPARE(pc01.st_uid, kStudent);
    if (copied) {
        QCOMPARE(stat(native(u"room/PC02/a.txt"_s).constData(), &pc02), 0);
        QCOMPARE(pc02.st_mode & 07777, mode_t(pc02Mode));
    }
}

void TestCopyRun::stopDuringOneLargeCopyEndsAtTheNextPiece_data()
{
    QTest::addColumn<int>("students");
    // One copy in all: the run has one worker, and the copy in hand stops all the same.
    QTest::newRow("one student folder") << 1;
    QTest::newRow("two student folders") << 2;
    QTest::newRow("a room of six") << 6;
}

// A file of many pieces on a share where each piece takes its time: Cancel in the progress
// window stops every copy in hand at its next piece, not once the copy waited for is
// complete, and removes what was prepared, a run of a single copy too.
void TestCopyRun::stopDuringOneLargeCopyEndsAtTheNextPiece()
{
    QFETCH(int, students);
    constexpr qint64 kFileSize = qint64(48) << 20; // 12 pieces or more
    TestRoom room;
    ScriptedModal modal;
    startUp(room, modal);
    for (int i = 5; i < students + 3; ++i)
        room.makeFolder(u"room/PC%1"_s.arg(i, 2, 10, QChar(u'0'))); // PC03 is hidden, PC04 a file
    if (students == 1)
        QVERIFY(QDir(room.path(u"room/PC02"_s)).removeRecursively());
    {
        QFile film(room.path(u"teacher/film.bin"_s));
        QVERIFY(film.open(QIODevice::WriteOnly));
        const QByteArray piece(1 << 20, 'F');
        for (qint64 written = 0; written < kFileSize; written += piece.size())
            QCOMPARE(film.write(piece), piece.size());
    }
    std::mutex mutex;
    QHash<QString, int> pieces;         // written into each target
    QHash<QString, int> piecesAtStop;   // when the stop was asked for
    std::atomic_bool stopAsked = false;
    platform::setFaultInjector([&](platform::FileStep step, const QString &target) {
        if (step == platform::FileStep::MakeUnnamedFile)
            return EOPNOTSUPP;
        if (step == platform::FileStep::CopyData) {
            {
                const std::lock_guard lock(mutex);
                ++pieces[target];
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        return 0;
    });
    QTimer stopper;
    QObject::connect(&stopper, &QTimer::timeout, [&] {
        QWidget *window = nullptr;
        for (QWidget *shown : QApplication::topLevelWidgets()) {
            if (shown->isVisible() && shown->objectName() == u"PROGRESS_WINDOW")
                window = shown;
        }
        {
            const std::lock_guard lock(mutex);
            if (!window || pieces.isEmpty() || stopAsked)
                return;
            piecesAtStop = pieces;
            stopAsked = true;
        }
        stopper.stop();
        window->findChild<QPushButton *>(u"BTN_CANCEL"_s)->click();
    });
    stopper.start(20);
    modal.dialogSteps << copying({"film.bin"});

    QCOMPARE(RUN_COPY_DIALOG(), IDOK);

    QVERIFY(stopAsked);
    const std::lock_guard lock(mutex);
    for (auto copy = pieces.cbegin(); copy != pieces.cend(); ++copy) {
        // The piece in hand when the stop came is the last.
        QVERIFY2(copy.value() <= piecesAtStop.value(copy.key()) + 1,
                 qPrintable(u"%1: %2 pieces, %3 at the stop"_s.arg(copy.key()).arg(copy.value()).arg(piecesAtStop.value(copy.key()))));
    }
    QCOMPARE(room.everything().filter(u"/.trelvix-"_s), QStringList());
    QVERIFY(!room.exists(u"room/PC01/film.bin"_s));
    QCOMPARE(modal.messageTexts(), QStringList{u"Abgebrochen. Schülerverzeichnisse fertig: 0 von %1"_s.arg(students)});
}

QTEST_MAIN(TestCopyRun)
#include "tst_copy_run.moc"
