// SPDX-License-Identifier: GPL-3.0-or-later
#include "actions/TCOPY_ACTION_DLG.h"

#include "actions/CopyRun.h"
#include "config/Configuration.h"
#include "lang/TextCatalogue.h"
#include "toolkit/AccessibleRoles.h"
#include "toolkit/ClassicFont.h"
#include "toolkit/DialogFrame.h"
#include "platform/Modal.h"
#include "util/MSG_BOX.h"

#include <QDir>
#include <QKeyEvent>

namespace {
// Where the dialog is designed to open. A form file holds no place for its window, and no
// title of a single blank, so both are set here.
constexpr QPoint kDesignedPlace(194, 168);
} // namespace

TCOPY_ACTION_DLG::TCOPY_ACTION_DLG(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setFont(toolkit::classicFont());
    setupUi(this);
    setWindowTitle(QStringLiteral(" "));
    toolkit::useFixedDialogFrame(*this);
    move(kDesignedPlace);
    connectControls();
    FormCreate();
}

void TCOPY_ACTION_DLG::connectControls()
{
    TAB_SOURCES->setFocus();
    connect(SOURCE_DIRLIST, &widgets::DirectoryList::currentFolderChanged, SOURCE_FILELIST, &widgets::FileList::showFolder);
    connect(SOURCE_DIRLIST, &widgets::DirectoryList::folderNotOpened, this, &TCOPY_ACTION_DLG::tellNotOpened);
    connect(TAB_SOURCES, &widgets::TabControl::changed, this, &TCOPY_ACTION_DLG::TAB_SOURCESChange);
    connect(BTN_SELALL, &QPushButton::clicked, this, &TCOPY_ACTION_DLG::BTN_SELALLClick);
    connect(BTN_SELNIX, &QPushButton::clicked, this, &TCOPY_ACTION_DLG::BTN_SELNIXClick);
    // The dialog leaves the screen before the copy touches the first file.
    connect(BTN_COPY, &QPushButton::clicked, this, [this] {
        hide();
        BTN_COPYClick();
        accept();
    });
    connect(BTN_CANCEL, &QPushButton::clicked, this, &QDialog::reject);
    // Enter starts the copy unless the focus is on another button; in the folder list it
    // would open the folder.
    SOURCE_DIRLIST->installEventFilter(this);

    // The lists start where the program runs, and stay there when no source can be shown.
    SOURCE_DIRLIST->setCurrentFolder(QDir::currentPath());
}

bool TCOPY_ACTION_DLG::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == SOURCE_DIRLIST && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            BTN_COPY->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TCOPY_ACTION_DLG::FormCreate()
{
    BTN_SELALL->setText(GET_TEXT(1206));
    BTN_SELNIX->setText(GET_TEXT(1207));
    BTN_COPY->setText(GET_TEXT(1208));
    BTN_CANCEL->setText(GET_TEXT(2));
    // Its caption is a blank; a screen reader names it after the action that opened it.
    setAccessibleName(toolkit::withoutMnemonic(GET_TEXT(1201)));
    SOURCE_DIRLIST->setAccessibleName(GET_TEXT(1209));
    SOURCE_FILELIST->setAccessibleName(GET_TEXT(1210));
    for (int i = 0; i < SOURCE_LIST.count(); ++i)
        TAB_SOURCES->addTab(SOURCE_LIST.name(i));
    LAST_TAB = 0;
    TAB_SOURCESChange();
}

// Shows the source folder of the selected tab. When it cannot be opened the lists have not
// changed, so selecting the tab they belong to again brings tab and folder back together.
void TCOPY_ACTION_DLG::TAB_SOURCESChange()
{
    const int index = TAB_SOURCES->tabIndex();
    if (index < 0)
        return; // no copy sources: the lists keep the folder they started with
    const QString sourceFolder = SOURCE_LIST.value(index);
    if (SOURCE_DIRLIST->setCurrentFolder(sourceFolder)) {
        LAST_TAB = index;
        return;
    }
    TAB_SOURCES->setTabIndex(LAST_TAB);
    // The previous tab shows again before the message box covers the dialog.
    repaint();
    tellNotOpened(sourceFolder);
}

void TCOPY_ACTION_DLG::BTN_SELALLClick() { SOURCE_FILELIST->selectAll(); }

void TCOPY_ACTION_DLG::BTN_SELNIXClick() { SOURCE_FILELIST->clearSelection(); }

void TCOPY_ACTION_DLG::BTN_COPYClick()
{
    actions::copyToStudentFolders(SOURCE_DIRLIST->currentFolder(), SOURCE_FILELIST->selectedNames());
}

void TCOPY_ACTION_DLG::tellNotOpened(const QString &folder)
{
    MSG_BOX(GET_TEXT(1602) + u'\r' + folder, util::kProgramCaption, MB_OK);
}

int RUN_COPY_DIALOG()
{
    TCOPY_ACTION_DLG dialog;
    return platform::modal().execDialog(dialog) == QDialog::Accepted ? IDOK : IDCANCEL;
}
