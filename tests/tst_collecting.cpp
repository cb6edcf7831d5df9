// SPDX-License-Identifier: GPL-3.0-or-later
// Collecting and handing out through the main window's buttons, with a scripted teacher
// and a starter that records what would have been started.

#include "actions/TCOLLECT_ACTION_DLG.h"
#include "actions/COLLECT_WORK.h"
#include "config/Configuration.h"
#include "app/TCOPY_MAIN.h"
#include "lang/TextCatalogue.h"
#include "support/BuildFolders.h"
#include "support/FolderTree.h"
#include "support/RecordingStarter.h"
#include "support/ScriptedModal.h"
#include "support/TestRoom.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString kCancelled = u"Aktion abgebrochen"_s;
const QString kCollected = u"Die Dateien wurden eingesammelt"_s;

// A room whose archiver exists, the main window after a clean start-up, and the collect
// dialog as start-up leaves them.
struct CollectRoom {
    TestRoom room;
    ScriptedModal modal;
    RecordingStarter starter;
    TCOLLECT_ACTION_DLG collectDialog;
    std::unique_ptr<TCOPY_MAIN> window;

    CollectRoom()
    {
        room.writeFile(u"program/trelvix-zip"_s);
        room.writeStandardIni("[ZIP]\nPROG=" + room.path(u"program/trelvix-zip"_s).toUtf8() + "\n");
        window = std::make_unique<TCOPY_MAIN>();
        QVERIFY(modal.messages.isEmpty());
    }

    QString zipProgram() const { return room.path(u"program/trelvix-zip"_s); }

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
    QCOMPARE(withZipExtension(chosen), archive);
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
