// SPDX-License-Identifier: GPL-3.0-or-later
// The copy dialog offscreen: its form, the two lists, the tabs with their failure path,
// the selection and the keys. The copy runs themselves are in tst_copy_run.

#include "actions/TCOPY_ACTION_DLG.h"
#include "widgets/DirectoryList.h"
#include "widgets/FileList.h"
#include "widgets/TabControl.h"
#include "config/Configuration.h"
#include "config/StartUp.h"
#include "lang/TextCatalogue.h"
#include "support/BuildFolders.h"
#include "support/ScriptedModal.h"
#include "support/TestRoom.h"
#include "util/MSG_BOX.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabBar>
#include <QTest>
#include <QToolTip>

#include <sys/stat.h>

namespace {

// Start-up as the program makes it. The sources: the teacher's folder, "Vorlagen" and
// "Netz", a folder that does not exist, then the removable media.
void startUp(TestRoom &room, ScriptedModal &modal)
{
    // Each test calls this before it builds its dialog. The names written here come back as
    // expected values in the tests, so a new file or folder under teacher or templates changes
    // what the lists must show.
    room.makeFolder(QStringLiteral("templates/unit 1"));
    room.writeFile(QStringLiteral("templates/sheet.odt"));
    room.writeFile(QStringLiteral("templates/unit 1/task.odt"));
    // Capital and small initials are mixed so that the order proves to ignore case: A.txt must
    // come before b.txt, and sub before Sub2. The hidden file must not be listed, and the two
    // files in subfolders make their folders appear in the directory list.
    for (const char *name : {"b.txt", "A.txt", "c.doc", "noext", ".hidden.txt", "sub/d.txt", "Sub2/e.txt"})
        room.writeFile(QStringLiteral("teacher/") + QLatin1String(name), "x");
    room.makeFolder(QStringLiteral("teacher/.secret"));
    // A named pipe is a directory entry but no regular file. It is missing from kTeacherFiles, so
    // a list that took in every entry would fail the comparison.
    QCOMPARE(mkfifo(QFile::encodeName(room.path(QStringLiteral("teacher/pipe"))).constData(), 0644), 0);
    // The link points to a name that is never created, so it dangles. It too must stay out of the
    // file list.
    QVERIFY(QFile::link(room.path(QStringLiteral("gone")), room.path(QStringLiteral("teacher/gone.txt"))));
    // room.home() is the teacher folder and becomes tab 0. DIR01 and DIR02 become tabs 1 and 2 in
    // that order, and the tests address the tabs by these numbers. The folder of DIR02 is left
    // missing on purpose, for the failure path.
    room.writeIni("[TARGET]\nPATH=" + room.root().toUtf8() + "\nSUBMASK=PC*\n[HOME]\nPATH=" + room.home().toUtf8()
                  + "\n[SOURCE]\nDIR01=Vorlagen," + room.path(QStringLiteral("templates")).toUtf8()
                  + "\nDIR02=Netz," + room.path(QStringLiteral("missing")).toUtf8() + "\n");
    QVERIFY(INIT_LANGUAGE());
    QVERIFY(READ_CONFIG(INI_NAME));
    // Emptying the list here lets a test compare all the recorded messages with exactly those its
    // own steps should cause.
    modal.messages.clear(); // start-up's word about the missing archiver
}

// In the order shown: sorted without regard to case, with no hidden file, pipe, dangling link or
// subfolder.
const QStringList kTeacherFiles{"A.txt", "b.txt", "c.doc", "noext"};

// The folders the directory list shows on the path down to its current folder, which is
// the last of them.
QStringList shownPath(widgets::DirectoryList *list)
{
    // The current row must still be the current folder. Once another row has been made current, as
    // keys() does, the result would run on into the subfolders. With no current row (-1) the loop
    // does not run and the path is empty.
    QStringList path;
    for (int row = 0; row <= list->currentRow(); ++row)
        path << list->item(row)->text();
    return path;
}

QStringList expectedPath(const QString &folder)
{
    // The leading slash yields an empty first part, which SkipEmptyParts drops, so the root is put
    // in front by hand: "/a/b" becomes "/", "a", "b".
    return QStringList{QStringLiteral("/")} + folder.split(u'/', Qt::SkipEmptyParts);
}

// The folders it shows below its current folder.
QStringList shownSubfolders(widgets::DirectoryList *list)
{
    // The counterpart of shownPath: it takes up at the row after the current one, so the two
    // together cover the whole list without overlap.
    QStringList names;
    for (int row = list->currentRow() + 1; row < list->count(); ++row)
        names << list->item(row)->text();
    return names;
}

QListWidgetItem *shownItem(widgets::DirectoryList *list, const QString &name)
{
    // The list holds the path as well as the subfolders, so a name may occur twice. The first
    // match from the top wins, which is the one on the path.
    const QList<QListWidgetItem *> found = list->findItems(name, Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.first();
}

void doubleClick(widgets::DirectoryList *list, const QString &name)
{
    QListWidgetItem *item = shownItem(list, name);
    // A failed check returns from this helper at once, before the null item is used for its
    // rectangle. The test is then marked as failed.
    QVERIFY2(item, qPrintable(name));
    // As the window system sends it: a click, then the second press as a double-click.
    const QPoint place = list->visualItemRect(item).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, place);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, place);
}

void clickTab(TCOPY_ACTION_DLG &dialog, int index)
{
    // The click goes through the tab bar like a user's, so the dialog reacts to a real tab change.
    // tabRect is already in the bar's own coordinates, which mouseClick expects.
    QTabBar *tabs = dialog.TAB_SOURCES->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
}

void clickFile(widgets::FileList *list, const QString &name, Qt::KeyboardModifiers modifiers = {})
{
    // The position in names() is taken as the row in the model, so the two must keep the same
    // order. The lookup uses the real file name, not the displayed text, which differs for names
    // with line breaks.
    const qsizetype row = list->names().indexOf(name);
    QVERIFY2(row >= 0, qPrintable(name));
    // visualRect gives viewport coordinates, so the click is sent to the viewport and not to the
    // list itself. Nothing scrolls here: the row has to be in view already.
    const QRect place = list->visualRect(list->model()->index(int(row), 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, place.center());
}

} // namespace

// Qt Test runs the private slots one by one in the order of declaration. Each test makes its own
// room, modal and start-up, because LAST_TAB and SOURCE_LIST are globals that outlive a dialog and
// would otherwise carry over from one test to the next.
class TestCopyDialog : public QObject {
    Q_OBJECT
private slots:
    void formAndCaptions();
    void listsShowTheFirstSource();
    void directoryListOpensFolders();
    void tabChangeShowsTheSource();
    void failingTabBringsTheLastOneBack();
    void failingFirstSourceKeepsTheStartingFolder();
    void everyDialogStartsAfresh();
    void selectsByClicksAndButtons();
    // The _data slot is not a test itself. It fills the table, and the slot of the same name
    // without the suffix then runs once for each row.
    void keys_data();
    void keys();
    void withoutSourcesShowsNoTab();
    void listsAreNamedInTheLanguage_data();
    void listsAreNamedInTheLanguage();
    void nameWithALineBreakTakesOneLine();
    void longNameShowsWholeAsTooltip();
};

void TestCopyDialog::formAndCaptions()
{
    TestRoom room;
    ScriptedModal modal;
    startUp(room, modal);
    // Declared after the room and the modal, so it is destroyed first, while both still exist.
    TCOPY_ACTION_DLG dialog;
    dialog.show();

    QCOMPARE(dialog.windowTitle(), QStringLiteral(" "));
    QCOMPARE(dialog.size(), QSize(688, 453));
    // Equal minimum and maximum mean that the user cannot resize the form.
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    QCOMPARE(dialog.pos(), QPoint(194, 168));
    // The mask joins the hints, so the test fails if even one of them is set. The form is left by
    // its buttons or the keys.
    QVERIFY(!(dialog.windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint
                                      | Qt::WindowMinMaxButtonsHint)));
    QCOMPARE(dialog.font().pixelSize(), 11);

    QCOMPARE(dialog.BTN_SELNIX->text(), QStringLiteral("N&ichts auswählen"));
    QCOMPARE(dialog.BTN_SELALL->text(), QStringLiteral("&Alles auswählen"));
    QCOMPARE(dialog.BTN_CANCEL->text(), QStringLiteral("Abbrechen <Esc>"));
    QCOMPARE(dialog.BTN_COPY->text(), QStringLiteral("&Kopieren"));
    QVERIFY(dialog.BTN_COPY->isDefault());

    QTabBar *tabs = dialog.TAB_SOURCES->tabBar();
    // The teacher's folder, the two sources from the ini file and the removable media. The source
    // with the missing folder gets its tab too; the error comes only when it is opened.
    QCOMPARE(tabs->count(), 4);
    QCOMPARE(tabs->tabText(0), QStringLiteral("Meine Dateien"));
    QCOMPARE(tabs->tabText(1), QStringLiteral("Vorlagen"));
    QCOMPARE(tabs->tabText(2), QStringLiteral("Netz"));
    QCOMPARE(tabs->tabText(3), QStringLiteral("Diskette"));
    QCOMPARE(tabs->shape(), QTabBar::RoundedSouth);

    // The lists side by side in the tab area, above the tabs along its bottom edge.
    const auto inTabControl = [&](QWidget *list) {
        // mapTo needs TAB_SOURCES to be an ancestor of the list, directly or through other
        // widgets. The result is in its coordinates whatever lies in between.
        return QRect(list->mapTo(dialog.TAB_SOURCES, QPoint(0, 0)), list->size());
    };
    const QRect directories = inTabControl(dialog.SOURCE_DIRLIST);
    const QRect files = inTabControl(dialog.SOURCE_FILELIST);
    QCOMPARE(directories.topLeft(), QPoint(4, 4));
    QCOMPARE(directories.width(), 313);
    // The file list begins where the directory list ends: 4 + 313 = 317, so there is no gap and no
    // overlap.
    QCOMPARE(files.topLeft(), QPoint(317, 4));
    QCOMPARE(files.width(), 352);
    QCOMPARE(files.height(), directories.height());
    // QRect::bottom() is the last row of pixels inside the rectangle (top + height - 1), so a
    // strict comparison is enough to show that the lists and the tabs do not overlap.
    QVERIFY(directories.bottom() < tabs->geometry().top());
    QVERIFY(tabs->geometry().bottom() < 372);
    QCOMPARE(dialog.SOURCE_FILELIST->selectionMode(), QAbstractItemView::ExtendedSelection);

    // Tab order: the tabs, the two lists, then the buttons as they are numbered.
    dialog.activateWindow();
    // Keyboard focus exists only in an active window. Without this wait focusWidget() could still
    // be null.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QCOMPARE(QApplication::focusWidget(), tabs);
    // The tabs hold the focus at the start, so they stand last here: the seventh Tab must close
    // the circle.
    const QList<QWidget *> order{dialog.SOURCE_DIRLIST, dialog.SOURCE_FILELIST, dialog.BTN_SELNIX,
                                 dialog.BTN_SELALL, dialog.BTN_COPY, dialog.BTN_CANCEL, tabs};
    for (QWidget *expected : order) {
        // The key goes to whichever widget has the focus now, so each step builds on the one
        // before it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), expected);
    }
}

void TestCopyDialog::listsShowTheFirstSource()
{
    TestRoom room;
    ScriptedModal modal;
    startUp(room, modal);
    TCOPY_ACTION_DLG dialog;

    // The dialog is never shown in this test: the constructor alone has to open the first source
    // and fill both lists.
    QCOMPARE(dialog.TAB_SOURCES->tabIndex(), 0);
    QCOMPARE(LAST_TAB, 0);
    QCOMPARE(dialog.SOURCE_DIRLIST->currentFolder(), room.home());
    QCOMPARE(shownPath(dialog.SOURCE_DIRLIST), expectedPath(room.home()));
    // The extra parentheses keep the preprocessor from taking the comma inside the braces as a
    // separator of macro arguments. The hidden folder .secret must be missing.
    QCOMPARE(shownSubfolders(dialog.SOURCE_DIRLIST), (QStringList{"sub", "Sub2"}));
    QCOMPARE(dialog.SOURCE_FILELIST->names(), kTeacherFiles);
    QVERIFY(dialog.SOURCE_FILELIST->selectedNames().isEmpty());
    QVERIFY(modal.messages.isEmpty());

    // Screen readers see the files and folders as the items of the lists, and nothing
    // else: no hidden header, no item without a name.
    const auto itemsOf = [](QWidget *list) {
        // The interface may be null. The loop then does not run, and the empty result fails the
        // comparison instead of crashing the test.
        QAccessibleInterface *shown = QAccessible::queryAccessibleInterface(list);
        QStringList items;
        for (int i = 0; shown && i < shown->childCount(); ++i) {
            QAccessibleInterface *item = shown->child(i);
            // A child with another role leaves a marker in the result, so a header or cell shows
            // up in the failure text as an extra entry.
            items << (item->role() == QAccessible::ListItem ? item->text(QAccessible::Name)
                                                             : QStringLiteral("(not a list item)"));
        }
        return items;
    };
    QCOMPARE(QAccessible::queryAccessibleInterface(dialog.SOURCE_FILELIST)->role(), QAccessible::List);
    QCOMPARE(itemsOf(dialog.SOURCE_FILELIST), kTeacherFiles);
    QCOMPARE(QAccessible::queryAccessibleInterface(dialog.SOURCE_DIRLIST)->role(), QAccessible::List);
    QCOMPARE(itemsOf(dialog.SOURCE_DIRLIST), (expectedPath(room.home()) + QStringList{"sub", "Sub2"}));
}

void TestCopyDialog::directoryListOpensFolders()
{
    TestRoom room;
    ScriptedModal modal;
    startUp(room, modal);
    TCOPY_ACTION_DLG dialog;
    dialog.show();
    widgets::DirectoryList *folders = dialog.SOURCE_DIRLIST;

    doubleClick(folders, QStringLiteral("sub"));
    QCOMPARE(folders->currentFolder(), room.path(QStringLiteral("teacher/sub")));
    QCOMPARE(shownPath(folders), expectedPath(room.path(QStringLiteral("teacher/sub"))));
    QVERIFY(shownSubfolders(folders).isEmpty());
    QCOMPARE(dialog.SOURCE_FILELIST->names(), QStringList{"d.txt"});

    // Back up by a folder on the path.
    doubleClick(folders, QStringLiteral("teacher"));
    QCOMPARE(folders->currentFolder(), room.home());
    QCOMPARE(dialog.SOURCE_FILELIST->names(), kTeacherFiles);

    // A folder that went away after it was listed.
    QVERIFY(QDir(room.path(QStringLiteral("teacher/sub"))).removeRecursively());
    doubleClick(folders, QStringLiteral("sub"));
    // A failed change leaves both lists as they were and reports the full path once. The path
    // follows a carriage return in the message.
    QCOMPARE(folders->currentFolder(), room.home());
    QCOMPARE(dialog.SOURCE_FILELIST->names(), kTeacherFiles);
    QCOMPARE(modal.messageTexts(),
             QStringList{QStringLiteral("Fehler beim Zugriff auf\r") + room.path(QStringLiteral("teacher/sub"))});
    QCOMPARE(modal.messages.first().caption, QStringLiteral("TRELVIX"));
}

void TestCopyDialog::tabChangeShowsTheSource()
{
    TestRoom room;
    ScriptedModal modal;
    startUp(room, modal);
    TCOPY_ACTION_DLG dialog;
    dialog.show();

    clickTab(dialog, 1);
    QCOMPARE(dialog.TAB_SOURCES->tabIndex(), 1);
    QCOMPARE(LAST_TAB, 1);
    QCOMPARE(dialog.SOURCE_DIRLIST->currentFolder(), room.path(QStringLiteral("templates")));
    QCOMPARE(dialog.SOURCE_FILELIST->names(), QStringList{"sheet.odt"});

    clickTab(dialog, 0);
    QCOMPARE(LAST_TAB, 0);
    QCOMPARE(dialog.SOURCE_FILELIST->names(), kTeacherFiles);
    QVERIFY(modal.messages.isEmpty());
}

// The teacher had opened a subfolder of the second source and chosen a file there.
void TestCopyDialog::failingTabBringsTheLastOneBack()
{
    TestRoom room;
    ScriptedModal modal;
    startUp(room, modal);
    TCOPY_ACTION_DLG dialog;
    dialog.show();
    // These three steps move the tab away from its starting state. A fallback that merely opened
    // the source afresh would show templates with nothing selected, and the checks below would
    // catch it.
    clickTab(dialog, 1);
    doubleClick(dialog.SOURCE_DIRLIST, QStringLiteral("unit 1"));
    clickFile(dialog.SOURCE_FILELIST, QStringLiteral("task.odt"));

    clickTab(dialog, 2); // "Netz", whose folder does not exist

    QCOMPARE(dialog.TAB_SOURCES->tabIndex(), 1);
    QCOMPARE(LAST_TAB, 1);
    QCOMPARE(dialog.SOURCE_DIRLIST->currentFolder(), room.path(QStringLiteral("templates/unit 1")));
    QCOMPARE(dialog.SOURCE_FILELIST->names(), QStringList{"task.odt"});
    // The selection has to survive as well, not only the tab and the folder.
    QCOMPARE(dialog.SOURCE_FILELIST->selectedNames(), QStringList{"task.odt"});
    QCOMPARE(modal.messages.size(), 1);
    QCOMPARE(modal.messages.first().text, QStringLiteral("Fehler beim Zugriff auf\r") + room.path(QStringLiteral("missing")));
    QCOMPARE(modal.messages.first().caption, QStringLiteral("TRELVIX"));
    QCOMPARE(modal.messages.first().flags, 0);
}

void TestCopyDialog::failingFirstSourceKeepsTheStartingFolder()
{
    TestRoom room;
    ScriptedModal modal;
    startUp(room, modal);
    // This must come after start-up, which needs the folder to set up its sources. Only the dialog
    // then finds it gone.
    QVERIFY(QDir(room.home()).removeRecursively());
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(room.path(QStringLiteral("templates"))));
    // The working directory belongs to the whole process. The guard puts it back even when a
    // failed check leaves the test early, and it runs before the room is destroyed.
    const auto back = qScopeGuard([&] { QDir::setCurrent(before); });

    TCOPY_ACTION_DLG dialog;

    QCOMPARE(modal.messageTexts(), QStringList{QStringLiteral("Fehler beim Zugriff auf\r") + room.home()});
    // There is no earlier tab to return to, so tab 0 stays chosen although its folder failed. The
    // lists keep the working directory, which was set to templates so that it can be told from the
    // teacher's folder.
    QCOMPARE(dialog.TAB_SOURCES->tabIndex(), 0);
    QCOMPARE(LAST_TAB, 0);
    QCOMPARE(dialog.SOURCE_DIRLIST->currentFolder(), room.path(QStringLiteral("templates")));
    QCOMPARE(dialog.SOURCE_FILELIST->names(), QStringList{"sheet.odt"});
}

void TestCopyDialog::everyDialogStartsAfresh()
{
    TestRoom room;
    ScriptedModal modal;
    startUp(room, modal);
    // The steps stand in for the user, one for each RUN_COPY_DIALOG call below. The cast is
    // unchecked and relies on the dialog run being a TCOPY_ACTION_DLG.
    modal.dialogSteps << [](QDialog &shown) {
        auto &dialog = static_cast<TCOPY_ACTION_DLG &>(shown);
        dialog.show();
        clickTab(dialog, 1);
        // Another tab and a full selection are left behind, so that anything carried over would
        // show in the second dialog.
        dialog.BTN_SELALL->click();
        dialog.BTN_CANCEL->click();
        return dialog.result();
    };
    // Starting values that cannot pass the checks at the end: if the second step never ran, -1,
    // the empty folder and "not asked" would each fail.
    int tab = -1;
    QString folder;
    QStringList selected{"not asked"};
    modal.dialogSteps << [&](QDialog &shown) {
        auto &dialog = static_cast<TCOPY_ACTION_DLG &>(shown);
        tab = dialog.TAB_SOURCES->tabIndex();
        folder = dialog.SOURCE_DIRLIST->currentFolder();
        selected = dialog.SOURCE_FILELIST->selectedNames();
        dialog.BTN_CANCEL->click();
        return dialog.result();
    };

    QCOMPARE(RUN_COPY_DIALOG(), IDCANCEL);
    // The global still holds the tab of the closed dialog. The next dialog has to set it back to 0
    // itself.
    QCOMPARE(LAST_TAB, 1);
    QCOMPARE(RUN_COPY_DIALOG(), IDCANCEL);
    QCOMPARE(tab, 0);
    QCOMPARE(LAST_TAB, 0);
    QCOMPARE(folder, room.home());
    QVERIFY(selected.isEmpty());
}

void TestCopyDialog::selectsByClicksAndButtons()
{
    TestRoom room;
    ScriptedModal modal;
    startUp(room, modal);
    TCOPY_ACTION_DLG dialog;
    dialog.show();
    widgets::FileList *files = dialog.SOURCE_FILELIST;

    // A plain click also sets the anchor for the Shift click that follows, which then takes in
    // rows 1 to 3, b.txt to noext.
    clickFile(files, QStringLiteral("b.txt"));
    QCOMPARE(files->selectedNames(), QStringList{"b.txt"});
    clickFile(files, QStringLiteral("noext"), Qt::ShiftModifier);
    QCOMPARE(files->selectedNames(), (QStringList{"b.txt", "c.doc", "noext"}));
    clickFile(files, QStringLiteral("c.doc"), Qt::ControlModifier);
    QCOMPARE(files->selectedNames(), (QStringList{"b.txt", "noext"}));
    // A.txt is added last but reported first: selectedNames() follows the order of the list, not
    // that of the clicks.
    clickFile(files, QStringLiteral("A.txt"), Qt::ControlModifier);
    QCOMPARE(files->selectedNames(), (QStringList{"A.txt", "b.txt", "noext"}));
    clickFile(files, QStringLiteral("c.doc"));
    QCOMPARE(files->selectedNames(), QStringList{"c.doc"});

    dialog.BTN_SELALL->click();
    QCOMPARE(files->selectedNames(), kTeacherFiles);
    dialog.BTN_SELNIX->click();
    QVERIFY(files->selectedNames().isEmpty());
    QVERIFY(dialog.isVisible());
    QVERIFY(modal.messages.isEmpty());
}

void TestCopyDialog::keys_data()
{
    // The values of each row below are streamed in the order of these columns. In "focus", "files"
    // and "folders" mean the two lists, and anything else is the object name of a button.
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("staysOpen");
    QTest::addColumn<QStringList>("selectedAfter");
    QTest::addColumn<QString>("folderAfter");
    QTest::addColumn<QStringList>("messages");

    // b.txt is selected before the key is pressed, so this is what remains wherever the key does
    // not touch the selection.
    const QStringList one{"b.txt"};
    const QStringList none;
    const QStringList copied{"Die ausgewählten Dateien wurden in die Schülerverzeichnisse kopiert."};
    QTest::newRow("Escape cancels") << "files" << int(Qt::Key_Escape) << false << one << "teacher" << none;
    QTest::newRow("Enter in the file list copies") << "files" << int(Qt::Key_Return) << false << one << "teacher"
                                                   << copied;
    // A focused button takes Enter for itself, ahead of the default button BTN_COPY. Nothing is
    // copied and the dialog stays open.
    QTest::newRow("Enter on the select-all button selects")
        << "BTN_SELALL" << int(Qt::Key_Return) << true << kTeacherFiles << "teacher" << none;
    QTest::newRow("Enter on the cancel button cancels")
        << "BTN_CANCEL" << int(Qt::Key_Return) << false << one << "teacher" << none;
    // The subfolder "sub" is the current row here, yet Enter must not open it: the folder stays
    // "teacher" and the copy runs. Key_Enter is the one on the keypad, Key_Return the main one.
    QTest::newRow("Enter in the directory list copies")
        << "folders" << int(Qt::Key_Enter) << false << one << "teacher" << copied;
}

void TestCopyDialog::keys()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(bool, staysOpen);
    QFETCH(QStringList, selectedAfter);
    QFETCH(QString, folderAfter);
    QFETCH(QStringList, messages);
    TestRoom room;
    ScriptedModal modal;
    startUp(room, modal);
    // The copy needs a target folder that fits the mask PC* from the ini file.
    room.makeFolder(QStringLiteral("room/PC01"));
    TCOPY_ACTION_DLG dialog;
    dialog.show();
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    clickFile(dialog.SOURCE_FILELIST, QStringLiteral("b.txt"));
    // This moves the current row without opening the folder, so the directory list has something
    // that Enter could wrongly open.
    dialog.SOURCE_DIRLIST->setCurrentItem(shownItem(dialog.SOURCE_DIRLIST, QStringLiteral("sub")));
    // The casts give the branches of the conditional one common type. A misspelt button name in
    // the table would make findChild return null.
    QWidget *focused = focus == u"files"     ? static_cast<QWidget *>(dialog.SOURCE_FILELIST)
                       : focus == u"folders" ? static_cast<QWidget *>(dialog.SOURCE_DIRLIST)
                                             : dialog.findChild<QPushButton *>(focus);
    focused->setFocus();

    QTest::keyClick(focused, Qt::Key(key));

    // The dialog lives on the stack, so closing only hides it and its lists can still be asked
    // afterwards.
    QCOMPARE(dialog.isVisible(), staysOpen);
    QCOMPARE(dialog.SOURCE_FILELIST->selectedNames(), selectedAfter);
    QCOMPARE(dialog.SOURCE_DIRLIST->currentFolder(), room.path(folderAfter));
    QCOMPARE(modal.messageTexts(), messages);
    // Only the rows that copy expect a message, so the message column also decides whether the
    // file must have arrived and which result the dialog must have.
    const bool copiedRun = !messages.isEmpty();
    QCOMPARE(room.exists(QStringLiteral("room/PC01/b.txt")), copiedRun);
    if (!staysOpen)
        QCOMPARE(dialog.result(), copiedRun ? int(QDialog::Accepted) : int(QDialog::Rejected));
}

// Start-up never leaves the sources empty; a dialog without them shows no tab and keeps
// the folder its lists started with.
void TestCopyDialog::withoutSourcesShowsNoTab()
{
    TestRoom room;
    ScriptedModal modal;
    startUp(room, modal);
    // The order counts: start-up fills the list, and the dialog reads it when it is built.
    SOURCE_LIST.clear();
    TCOPY_ACTION_DLG dialog;
    QCOMPARE(dialog.TAB_SOURCES->tabBar()->count(), 0);
    QCOMPARE(dialog.TAB_SOURCES->tabIndex(), -1);
    QCOMPARE(dialog.SOURCE_DIRLIST->currentFolder(), QDir::currentPath());
    QVERIFY(modal.messages.isEmpty());
}

void TestCopyDialog::listsAreNamedInTheLanguage_data()
{
    QTest::addColumn<QString>("languageFile"); // none: the built-in texts
    QTest::addColumn<QString>("folders");
    QTest::addColumn<QString>("files");
    QTest::newRow("built-in texts") << QString() << QStringLiteral("Verzeichnisse") << QStringLiteral("Dateien");
    QTest::newRow("English") << QStringLiteral("ENGLISH.MSG") << QStringLiteral("Folders") << QStringLiteral("Files");
}

// A screen reader says what each list is, in the language of the captions.
void TestCopyDialog::listsAreNamedInTheLanguage()
{
    QFETCH(QString, languageFile);
    QFETCH(QString, folders);
    QFETCH(QString, files);
    TestRoom room;
    ScriptedModal modal;
    startUp(room, modal);
    // The texts have to be loaded before the dialog is built, since the names are checked straight
    // after its construction.
    if (!languageFile.isEmpty())
        QCOMPARE(LOAD_LANGUAGE_FILE(builtFile(languageFile), 1000, 2147483647), 0);
    TCOPY_ACTION_DLG dialog;

    const auto nameOf = [](QWidget *list) {
        QAccessibleInterface *shown = QAccessible::queryAccessibleInterface(list);
        return shown ? shown->text(QAccessible::Name) : QStringLiteral("(not accessible)");
    };
    QCOMPARE(nameOf(dialog.SOURCE_DIRLIST), folders);
    QCOMPARE(nameOf(dialog.SOURCE_FILELIST), files);
}

// One name with line breaks neither doubles the height of the rows nor hides its breaks:
// it is shown on one line with a symbol for each, and copying still takes the real name.
void TestCopyDialog::nameWithALineBreakTakesOneLine()
{
    TestRoom room;
    ScriptedModal modal;
    startUp(room, modal);
    // Three break characters: a line feed, then a carriage return and a line feed. Each gets its
    // own symbol, so the pair is shown as two and not as one.
    const QString odd = QStringLiteral("a\nb\r\n.txt");
    room.writeFile(QStringLiteral("odd/") + odd);
    room.writeFile(QStringLiteral("odd/c.txt"));
    TCOPY_ACTION_DLG dialog;
    dialog.show();
    widgets::FileList *files = dialog.SOURCE_FILELIST;
    // Measured on an ordinary name of the first source, before the folder changes, as the height
    // that both rows must keep.
    const int oneLine = files->visualRect(files->model()->index(0, 0)).height();

    QVERIFY(dialog.SOURCE_DIRLIST->setCurrentFolder(room.path(QStringLiteral("odd"))));

    // names() returns the real name with its breaks, while the model's display text and the
    // accessible name carry the symbols.
    QCOMPARE(files->names(), (QStringList{odd, "c.txt"}));
    QCOMPARE(files->model()->index(0, 0).data().toString(), QStringLiteral("a\u21B5b\u21B5\u21B5.txt"));
    for (int row = 0; row < 2; ++row)
        QCOMPARE(files->visualRect(files->model()->index(row, 0)).height(), oneLine);
    QCOMPARE(QAccessible::queryAccessibleInterface(files)->child(0)->text(QAccessible::Name),
             QStringLiteral("a\u21B5b\u21B5\u21B5.txt"));
    clickFile(files, odd);
    QCOMPARE(files->selectedNames(), QStringList{odd});
}

// A name cut off by the list's edge shows whole as a tooltip; one that fits shows none.
void TestCopyDialog::longNameShowsWholeAsTooltip()
{
    TestRoom room;
    ScriptedModal modal;
    startUp(room, modal);
    // 8 + 120 + 4 = 132 characters. The list is 352 pixels wide, which would leave under 3 pixels
    // for each, so the name is sure to be cut off.
    const QString longName = QStringLiteral("Bericht ") + QString(120, u'x') + QStringLiteral(".txt");
    room.writeFile(QStringLiteral("long/") + longName);
    room.writeFile(QStringLiteral("long/A.txt"));
    TCOPY_ACTION_DLG dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(dialog.SOURCE_DIRLIST->setCurrentFolder(room.path(QStringLiteral("long"))));
    widgets::FileList *files = dialog.SOURCE_FILELIST;
    QCOMPARE(files->names(), (QStringList{"A.txt", longName}));
    const auto hoverOver = [files](int row) {
        // A point a little inside the row's corner, in viewport coordinates. The event carries the
        // same point in screen coordinates too, for placing the tooltip.
        const QPoint place = files->visualRect(files->model()->index(row, 0)).topLeft() + QPoint(8, 4);
        QHelpEvent help(QEvent::ToolTip, place, files->viewport()->mapToGlobal(place));
        QApplication::sendEvent(files->viewport(), &help);
    };

    // The long name comes first, so that a tooltip is there to vanish when the short name is
    // hovered over.
    hoverOver(1);
    // Showing and hiding may take a moment, so both checks poll until they hold or the time runs
    // out.
    QTRY_VERIFY_WITH_TIMEOUT(QToolTip::isVisible(), 30000);
    QCOMPARE(QToolTip::text(), longName);
    hoverOver(0);
    QTRY_VERIFY_WITH_TIMEOUT(!QToolTip::isVisible(), 30000);
}

// Supplies main() with a QApplication. The .moc file has to be included after it because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestCopyDialog)
#include "tst_copy_dialog.moc"
