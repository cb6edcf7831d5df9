// SPDX-License-Identifier: GPL-3.0-or-later
// Collecting and handing out through the main window's buttons, with a scripted teacher
// and a starter that records what would have been started, or a slow script standing in
// for the archiver; and a clearing held off while the room is being collected.

#include "actions/TCOLLECT_ACTION_DLG.h"
#include "actions/COLLECT_WORK.h"
#include "actions/TDEL_ACTION_DLG.h"
#include "config/Configuration.h"
#include "app/TCOPY_MAIN.h"
#include "lang/TextCatalogue.h"
#include "platform/RoomLock.h"
#include "util/MSG_BOX.h"
#include "support/BuildFolders.h"
#include "support/FolderTree.h"
#include "support/RecordingStarter.h"
#include "support/ScriptedModal.h"
#include "support/Watchdog.h"
#include "support/TestRoom.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>
#include <optional>

#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QString kCancelled = u"Aktion abgebrochen"_s;
const QString kCollected = u"Die Dateien wurden eingesammelt"_s;
const QString kNotAllCollected
    = u"Die Dateien wurden nicht oder nicht alle eingesammelt. Was fehlt und warum, hat das Archivprogramm gemeldet."_s;
const QString kBeingCollected = u"Die Schülerdaten werden gerade eingesammelt und können erst danach gelöscht "
                                u"werden. Klicken Sie auf OK, sobald das Einsammeln beendet ist, oder auf Abbrechen, "
                                u"um nichts zu löschen."_s;

// A room whose archiver exists, the main window after a clean start-up, and the collect
// dialog as start-up leaves them.
struct CollectRoom {
    TestRoom room;
    ScriptedModal modal;
    RecordingStarter starter;
    TCOLLECT_ACTION_DLG collectDialog;
    std::unique_ptr<TCOPY_MAIN> window;
    QString program;

    // `script`: the archiver, a shell script; empty: a file that the recording starter
    // never starts.
    explicit CollectRoom(const QString &programName = u"trelvix-zip"_s, const QByteArray &script = QByteArray())
        : program(room.path(u"program/"_s + programName))
    {
        room.writeFile(u"program/"_s + programName, script);
        if (!script.isEmpty()) {
            QFile(program).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            platform::setProcessStarter(nullptr); // the operating system's
        }
        room.writeStandardIni("[ZIP]\nPROG=" + program.toUtf8() + "\n");
        window = std::make_unique<TCOPY_MAIN>();
        QVERIFY(modal.messages.isEmpty());
    }

    QString zipProgram() const { return program; }

    void collect(const std::optional<QString> &mask, const QList<ScriptedModal::DialogStep> &dialogSteps = {})
    {
        modal.inputAnswers = {mask};
        modal.dialogSteps = dialogSteps;
        QTest::mouseClick(window->BTN_EINSAMMELN, Qt::LeftButton);
    }
};

QFileDialog &fileDialog(QDialog &dialog) { return static_cast<QFileDialog &>(dialog); }

// The teacher types `name` into the save dialog and presses Save.
ScriptedModal::DialogStep chooses(const QString &name)
{
    return [name](QDialog &dialog) {
        fileDialog(dialog).selectFile(name);
        return int(QDialog::Accepted);
    };
}

ScriptedModal::DialogStep cancels()
{
    return [](QDialog &) { return int(QDialog::Rejected); };
}

// A stand-in for the archiver: it waits until the file `go` is there (a minute at most,
// so that a failed test leaves nothing behind), leaves the file `ended`, then ends with
// `ending` (an exit or a kill).
QByteArray slowArchiver(const QString &go, const QString &ended, const QByteArray &ending)
{
    return "#!/bin/sh\ni=0\nwhile [ ! -e '" + go.toUtf8() + "' ] && [ $i -lt 3000 ]; do sleep 0.02; i=$((i+1)); done\n"
           "touch '" + ended.toUtf8() + "'\n" + ending + "\n";
}

// A process of its own that marks `room` as being collected, as an archiver of another
// TRELVIX does, until it is let go.
class OtherCollection {
public:
    explicit OtherCollection(const QString &room)
    {
        int marked[2];
        int letGo[2];
        QVERIFY(::pipe(marked) == 0 && ::pipe(letGo) == 0);
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(marked[0]);
            ::close(letGo[1]);
            platform::RoomLock lock(room, platform::RoomLock::Use::Collecting);
            const char taken = lock.tryTake() == platform::RoomLock::Attempt::Taken ? 'y' : 'n';
            if (::write(marked[1], &taken, 1) != 1)
                ::_exit(1);
            char none;
            while (::read(letGo[0], &none, 1) > 0) {
            }
            ::_exit(0);
        }
        ::close(marked[1]);
        ::close(letGo[0]);
        m_letGo = letGo[1];
        char taken = 'n';
        QCOMPARE(::read(marked[0], &taken, 1), 1);
        ::close(marked[0]);
        QCOMPARE(taken, 'y');
    }
    ~OtherCollection() { end(); }

    void end()
    {
        if (m_pid <= 0)
            return;
        ::close(m_letGo);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    int m_letGo = -1;
};

// Answers as scripted and tells each message it was asked as it is asked.
class WatchingModal : public ScriptedModal {
public:
    int messageBox(const QString &text, const QString &caption, int flags) override
    {
        const int answer = ScriptedModal::messageBox(text, caption, flags);
        if (onMessage)
            onMessage(messages.size());
        return answer;
    }

    std::function<void(qsizetype asked)> onMessage;
};

} // namespace

class TestCollecting : public QObject {
    Q_OBJECT
private slots:
    void cancelStartsNothing_data();
    void cancelStartsNothing();
    void collectAsksAndStartsTheArchiver();
    void fieldsStayWholeArguments_data();
    void fieldsStayWholeArguments();
    void zipExtension_data();
    void zipExtension();
    void failedStartIsReported();
    void collectWaitsForTheArchiver_data();
    void collectWaitsForTheArchiver();
    void quitWhileWaitingLeavesTheArchiverRunning();
    void clearingWaitsWhileTheRoomIsCollected_data();
    void clearingWaitsWhileTheRoomIsCollected();
    void lastChosenArchiveIsOffered();
    void handOutOnlyTellsWhereToUnpack();
    void handOutMessageOnScreen_data();
    void handOutMessageOnScreen();
};

void TestCollecting::cancelStartsNothing_data()
{
    QTest::addColumn<std::optional<QString>>("mask");
    QTest::addColumn<int>("dialogsShown");

    QTest::newRow("Cancel at the mask") << std::optional<QString>() << 0;
    QTest::newRow("OK on an empty mask") << std::optional<QString>(u""_s) << 0;
    QTest::newRow("Cancel in the save dialog") << std::optional<QString>(u"*.doc"_s) << 1;
}

void TestCollecting::cancelStartsNothing()
{
    QFETCH(std::optional<QString>, mask);
    QFETCH(int, dialogsShown);
    CollectRoom room;

    room.collect(mask, {cancels()});

    QCOMPARE(room.modal.dialogsShown, dialogsShown);
    QVERIFY(room.starter.started.isEmpty());
    QCOMPARE(room.modal.messageTexts(), QStringList{kCancelled});
    QCOMPARE(room.modal.messages.first().caption, QString());
    QCOMPARE(room.modal.messages.first().flags, 0);
}

void TestCollecting::collectAsksAndStartsTheArchiver()
{
    CollectRoom room;
    room.collect(u"*.doc"_s, {[&](QDialog &dialog) {
                     QFileDialog &save = fileDialog(dialog);
                     // Checked while the dialog is up, as the teacher sees it.
                     [&] {
                         QCOMPARE(save.windowTitle(), u"Name der Sicherungsdatei"_s);
                         QCOMPARE(save.directory().absolutePath(), room.room.home());
                         QCOMPARE(save.acceptMode(), QFileDialog::AcceptSave);
                         QVERIFY(save.testOption(QFileDialog::DontConfirmOverwrite));
                         QCOMPARE(save.defaultSuffix(), QString());
                         // Qt's own "every file" filter, none of the program's.
                         QCOMPARE(save.nameFilters(),
                                  QStringList{QCoreApplication::translate("QFileDialog", "All Files (*)")});
                     }();
                     return chooses(u"klasse5"_s)(dialog);
                 }});
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(room.modal.inputs.size(), 1);
    QCOMPARE(room.modal.inputs.first().caption, u"Dateimaske"_s);
    QCOMPARE(room.modal.inputs.first().prompt,
             u"Welche Dateien wollen Sie einsammeln?\r(z.B. *.doc oder beispiel.pas)"_s);
    QCOMPARE(room.modal.inputs.first().defaultText, QString());

    QCOMPARE(room.starter.started.size(), 1);
    QCOMPARE(room.starter.started.first().program, room.zipProgram());
    const QStringList expected{u"-a"_s, u"-r"_s, room.room.home() + u"/klasse5.zip"_s, room.room.root() + u"/*.doc"_s};
    QCOMPARE(room.starter.started.first().arguments, expected);

    QCOMPARE(room.modal.messageTexts(), QStringList{kCollected});
    QCOMPARE(room.modal.messages.first().caption, QString());
}

void TestCollecting::fieldsStayWholeArguments_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("archiveName");

    QTest::newRow("a mask of blanks goes on") << u"   "_s << u"klasse5.zip"_s;
    QTest::newRow("blanks around the mask are kept") << u" *.doc "_s << u"klasse5.zip"_s;
    QTest::newRow("shell characters in the mask") << u"*.doc; rm -rf ~"_s << u"klasse5.zip"_s;
    QTest::newRow("blanks and shell characters in the archive") << u"*.pas"_s << u"Klasse 5a $(id) & co.zip"_s;
}

void TestCollecting::fieldsStayWholeArguments()
{
    QFETCH(QString, mask);
    QFETCH(QString, archiveName);
    CollectRoom room;

    room.collect(mask, {chooses(archiveName)});

    QCOMPARE(room.starter.started.size(), 1);
    const QStringList expected{u"-a"_s, u"-r"_s, room.room.home() + u'/' + archiveName, room.room.root() + u'/' + mask};
    QCOMPARE(room.starter.started.first().arguments, expected);
    QCOMPARE(room.modal.messageTexts(), QStringList{kCollected});
}

void TestCollecting::zipExtension_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("archive");

    QTest::newRow("one letter") << u"a"_s << u"a.zip"_s;
    QTest::newRow("ends in .zi") << u"a.zi"_s << u"a.zi.zip"_s;
    QTest::newRow("four letters") << u"abcd"_s << u"abcd.zip"_s;
    QTest::newRow(".zip alone is too short") << u".zip"_s << u".zip.zip"_s;
    QTest::newRow("upper case") << u"x.ZIP"_s << u"x.ZIP"_s;
    QTest::newRow("mixed case") << u"x.Zip"_s << u"x.Zip"_s;
    QTest::newRow("another extension after .zip") << u"x.zip.bak"_s << u"x.zip.bak.zip"_s;
    QTest::newRow("lower case") << u"klasse5.zip"_s << u"klasse5.zip"_s;
    QTest::newRow("dotless i is no I") << u"x.zıp"_s << u"x.zıp.zip"_s;
    QTest::newRow("full path") << u"/home/lehrer/Klasse 5/abgabe"_s << u"/home/lehrer/Klasse 5/abgabe.zip"_s;
}

void TestCollecting::zipExtension()
{
    QFETCH(QString, chosen);
    QFETCH(QString, archive);
    QCOMPARE(actions::withZipExtension(chosen), archive);
}

void TestCollecting::failedStartIsReported()
{
    CollectRoom room;
    room.starter.startSucceeds = false;

    room.collect(u"*.doc"_s, {chooses(u"klasse5"_s)});

    QCOMPARE(room.starter.started.size(), 1);
    QCOMPARE(room.modal.messageTexts(),
             QStringList{u"WinZip nicht gefunden.\rDas Einsammeln der Dateien funktioniert daher nicht.\r("_s
                         + room.zipProgram() + u')'});
    QCOMPARE(room.modal.messages.first().caption, QString());
}

void TestCollecting::collectWaitsForTheArchiver_data()
{
    QTest::addColumn<QString>("programName");
    QTest::addColumn<QByteArray>("ending");
    QTest::addColumn<QString>("message");

    QTest::newRow("everything collected") << u"trelvix-zip"_s << QByteArray("exit 0") << kCollected;
    QTest::newRow("nothing collected") << u"trelvix-zip"_s << QByteArray("exit 1") << kNotAllCollected;
    QTest::newRow("some files not collected") << u"trelvix-zip"_s << QByteArray("exit 3") << kNotAllCollected;
    QTest::newRow("cancelled in the archiver") << u"trelvix-zip"_s << QByteArray("exit 4") << kCancelled;
    QTest::newRow("killed") << u"trelvix-zip"_s << QByteArray("kill -KILL $$") << kNotAllCollected;
    QTest::newRow("another archiver's success") << u"7zwrap"_s << QByteArray("exit 0") << kCollected;
    // Only the bundled archiver's status tells a Cancel.
    QTest::newRow("another archiver's 4") << u"7zwrap"_s << QByteArray("exit 4") << kNotAllCollected;
}

// The window keeps answering while the archiver works, its actions held; the message
// comes when the archiver has ended and says how it ended.
void TestCollecting::collectWaitsForTheArchiver()
{
    QFETCH(QString, programName);
    QFETCH(QByteArray, ending);
    QFETCH(QString, message);
    TestRoom marks;
    const QString go = marks.path(u"go"_s);
    const QString ended = marks.path(u"ended"_s);
    CollectRoom room(programName, slowArchiver(go, ended, ending));
    room.window->show();
    int checksWhileWaiting = 0;
    QTimer whileWaiting;
    QObject::connect(&whileWaiting, &QTimer::timeout, [&] {
        if (++checksWhileWaiting < 5)
            return; // the event loop turns
        whileWaiting.stop();
        [&] {
            QVERIFY(!QFile::exists(ended));
            QVERIFY(room.modal.messages.isEmpty());
            for (QPushButton *button : {room.window->BTN_DEL, room.window->BTN_COPY, room.window->BTN_EINSAMMELN,
                                        room.window->BTN_EXIT})
                QVERIFY(!button->isEnabled());
            // Neither a click nor a key starts a clearing beside the collection.
            QTest::mouseClick(room.window->BTN_DEL, Qt::LeftButton);
            QTest::keyClick(room.window.get(), Qt::Key_L, Qt::AltModifier);
            QCOMPARE(room.modal.dialogsShown, 1); // the save dialog
            QVERIFY(room.window->isVisible());
        }();
        QFile(go).open(QIODevice::WriteOnly);
    });
    whileWaiting.start(20);

    room.collect(u"*.doc"_s, {chooses(u"klasse5"_s)});

    QCOMPARE(checksWhileWaiting, 5);
    QVERIFY(QFile::exists(ended));
    QCOMPARE(room.modal.messageTexts(), QStringList{message});
    QCOMPARE(room.modal.messages.first().caption, QString());
    QVERIFY(room.window->BTN_DEL->isEnabled());
    QVERIFY(room.window->BTN_EINSAMMELN->isEnabled());
}

// A quit while the archiver works (the session ends) ends the wait at once, says nothing,
// ends the program, and leaves the archiver to finish its collection.
void TestCollecting::quitWhileWaitingLeavesTheArchiverRunning()
{
    const Watchdog watchdog("the quit while collecting");
    TestRoom marks;
    const QString go = marks.path(u"go"_s);
    const QString ended = marks.path(u"ended"_s);
    CollectRoom room(u"trelvix-zip"_s, slowArchiver(go, ended, "exit 0"));
    bool collectReturned = false;
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(100, [] { QCoreApplication::quit(); });
        room.collect(u"*.doc"_s, {chooses(u"klasse5"_s)});
        collectReturned = true;
    });

    QApplication::exec(); // ends with the quit asked again once the wait has ended

    QVERIFY(collectReturned);
    QVERIFY(room.modal.messages.isEmpty());
    QVERIFY(!QFile::exists(ended));
    QFile(go).open(QIODevice::WriteOnly);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(ended), 30000);
}

void TestCollecting::clearingWaitsWhileTheRoomIsCollected_data()
{
    QTest::addColumn<bool>("teacherWaits"); // else Cancel at the first question

    QTest::newRow("the teacher waits") << true;
    QTest::newRow("the teacher cancels") << false;
}

// Another TRELVIX's archiver collects the room: the clearing asks the teacher to wait, and
// asks again while the collection goes on; it clears only once the collection has ended.
void TestCollecting::clearingWaitsWhileTheRoomIsCollected()
{
    QFETCH(bool, teacherWaits);
    TestRoom room;
    WatchingModal modal;
    room.writeFile(u"room/PC01/aufsatz.doc"_s, "Aufsatz");
    room.writeStandardIni();
    TCOPY_MAIN window;
    OtherCollection collection(room.root());
    modal.messages.clear(); // start-up's, of the archiver not configured
    modal.dialogSteps = {[](QDialog &) { return actions::kModalResultYes; }};
    modal.messageAnswers = teacherWaits ? QList<int>{IDOK, IDOK} : QList<int>{IDCANCEL};
    bool keptWhileAsked = true;
    modal.onMessage = [&](qsizetype asked) {
        if (modal.messages.last().text != kBeingCollected)
            return;
        keptWhileAsked = keptWhileAsked && room.exists(u"room/PC01/aufsatz.doc"_s);
        if (asked == 2) // the collection ends while the second question is open
            collection.end();
    };

    QTest::mouseClick(window.BTN_DEL, Qt::LeftButton);

    QVERIFY(keptWhileAsked);
    if (teacherWaits) {
        QCOMPARE(modal.messageTexts(), (QStringList{kBeingCollected, kBeingCollected, u"Alle Schülerdaten wurden gelöscht"_s}));
        QCOMPARE(modal.messages.first().flags, MB_OKCANCEL);
        QVERIFY(!room.exists(u"room/PC01/aufsatz.doc"_s));
    } else {
        QCOMPARE(modal.messageTexts(), QStringList{kBeingCollected});
        QCOMPARE(room.readFile(u"room/PC01/aufsatz.doc"_s), "Aufsatz");
    }
}

void TestCollecting::lastChosenArchiveIsOffered()
{
    CollectRoom room;
    room.room.makeFolder(u"teacher/archiv"_s);
    const QString chosen = room.room.path(u"teacher/archiv/klasse5"_s);
    QString offeredFolder;
    QString offeredName;

    room.collect(u"*.doc"_s, {chooses(chosen)});
    room.collect(u"*.pas"_s, {[&](QDialog &dialog) {
                     offeredFolder = fileDialog(dialog).directory().absolutePath();
                     offeredName = fileDialog(dialog).selectedFiles().value(0);
                     return int(QDialog::Accepted);
                 }});

    // The dialog opens where the teacher saved last, with the name as chosen: the ".zip"
    // went into the command only.
    QCOMPARE(offeredFolder, room.room.path(u"teacher/archiv"_s));
    QCOMPARE(offeredName, chosen);
    QCOMPARE(room.starter.started.size(), 2);
    QCOMPARE(room.starter.started.at(1).arguments.at(2), chosen + u".zip"_s);
}

void TestCollecting::handOutOnlyTellsWhereToUnpack()
{
    CollectRoom room;
    room.room.writeFile(u"room/PC01/aufsatz.doc"_s, "Aufsatz");
    room.room.writeFile(u"room/PC02/.versteckt"_s, "x");
    room.room.writeFile(u"teacher/klasse5.zip"_s, "PK");
    const QStringList before = folderTree(room.room.path(QString()), TreeDetail::SizesAndTimes);

    QTest::mouseClick(room.window->BTN_AUSTEILEN, Qt::LeftButton);

    QCOMPARE(room.modal.messageTexts(),
             QStringList{u"Starten Sie WINZIP oder ein vergleichbares Programm und\rextrahieren Sie die "
                         u"gewünschten Dateien nach\r\r"_s
                         + room.room.root()});
    QCOMPARE(room.modal.messages.first().caption, QString());
    QCOMPARE(room.modal.messages.first().flags, 0);
    QVERIFY(room.modal.inputs.isEmpty());
    QVERIFY(room.starter.started.isEmpty());
    QCOMPARE(folderTree(room.room.path(QString()), TreeDetail::SizesAndTimes), before);
}

void TestCollecting::handOutMessageOnScreen_data()
{
    QTest::addColumn<QString>("languageFile"); // none: the built-in texts
    QTest::addColumn<QString>("instruction");  // as shown, the folder after it

    QTest::newRow("built-in texts") << QString()
                                    << u"Starten Sie WINZIP oder ein vergleichbares Programm und\nextrahieren Sie die "
                                       u"gewünschten Dateien nach"_s;
    QTest::newRow("English") << u"ENGLISH.MSG"_s
                             << u"Start WINZIP or a similar program and extract the files you want into:"_s;
}

// The real message box: a blank title bar (the window system would put the program's
// name into an empty one), the instruction, an empty line and the root.
void TestCollecting::handOutMessageOnScreen()
{
    QFETCH(QString, languageFile);
    QFETCH(QString, instruction);
    CollectRoom room;
    if (!languageFile.isEmpty())
        QCOMPARE(LOAD_LANGUAGE_FILE(builtFile(languageFile), 1000, 2147483647), 0);
    platform::setModal(nullptr);
    QString title = u"not shown"_s;
    QString text;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        title = box->windowTitle();
        text = box->text();
        box->accept();
    });

    room.window->BTN_AUSTEILEN->click();

    QCOMPARE(title, u" "_s);
    QCOMPARE(text, instruction + u"\n\n"_s + room.room.root());
}

QTEST_MAIN(TestCollecting)
#include "tst_collecting.moc"
