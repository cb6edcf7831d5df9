#include "actions/TCOPY_ACTION_DLG.h"

#include "actions/CopyRun.h"
#include "widgets/DirectoryList.h"
#include "widgets/FileList.h"
#include "widgets/TabControl.h"
#include "config/Configuration.h"
#include "widgets/FormButton.h"
#include "lang/TextCatalogue.h"
#include "toolkit/ClassicFont.h"
#include "toolkit/Modal.h"
#include "util/MSG_BOX.h"

#include <QDir>
#include <QHBoxLayout>
#include <QPushButton>

namespace {

constexpr QPoint kDesignedPlace(194, 168);
constexpr QSize kClientSize(688, 453);
constexpr int kDirectoryListWidth = 313;

} // namespace

TCOPY_ACTION_DLG::TCOPY_ACTION_DLG(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    createControls();
    FormCreate();
}

void TCOPY_ACTION_DLG::createControls()
{
    setObjectName(QStringLiteral("COPY_ACTION_DLG"));
    setWindowTitle(QStringLiteral(" "));
    setFont(platform::classicFont());
    setFixedSize(kClientSize);
    move(kDesignedPlace);

    TAB_SOURCES = new TabControl(this);
    TAB_SOURCES->setObjectName(QStringLiteral("TAB_SOURCES"));
    TAB_SOURCES->setGeometry(8, 16, 673, 372);

    // The directory list keeps its width along the left edge of the tab area and the file
    // list takes the rest, both as tall as the area is above the tabs.
    QWidget *area = TAB_SOURCES->displayArea();
    SOURCE_DIRLIST = new DirectoryList(area);
    SOURCE_DIRLIST->setObjectName(QStringLiteral("SOURCE_DIRLIST"));
    SOURCE_DIRLIST->setFixedWidth(kDirectoryListWidth);
    SOURCE_FILELIST = new FileList(area);
    SOURCE_FILELIST->setObjectName(QStringLiteral("SOURCE_FILELIST"));
    auto *lists = new QHBoxLayout(area);
    lists->setContentsMargins(4, 4, 4, 4);
    lists->setSpacing(0);
    lists->addWidget(SOURCE_DIRLIST);
    lists->addWidget(SOURCE_FILELIST);

    BTN_SELNIX = formButton(this, "BTN_SELNIX", QRect(8, 416, 150, 25));
    BTN_SELALL = formButton(this, "BTN_SELALL", QRect(168, 416, 150, 25));
    BTN_CANCEL = formButton(this, "BTN_CANCEL", QRect(368, 416, 150, 25));
    BTN_COPY = formButton(this, "BTN_COPY", QRect(528, 416, 150, 25));
    BTN_COPY->setDefault(true);

    setTabOrder(TAB_SOURCES, SOURCE_DIRLIST);
    setTabOrder(SOURCE_DIRLIST, SOURCE_FILELIST);
    setTabOrder(SOURCE_FILELIST, BTN_SELNIX);
    setTabOrder(BTN_SELNIX, BTN_SELALL);
    setTabOrder(BTN_SELALL, BTN_COPY);
    setTabOrder(BTN_COPY, BTN_CANCEL);
    TAB_SOURCES->setFocus();

    connect(SOURCE_DIRLIST, &DirectoryList::currentFolderChanged, SOURCE_FILELIST, &FileList::showFolder);
    connect(SOURCE_DIRLIST, &DirectoryList::folderNotOpened, this, &TCOPY_ACTION_DLG::tellNotOpened);
    connect(TAB_SOURCES, &TabControl::changed, this, &TCOPY_ACTION_DLG::TAB_SOURCESChange);
    connect(BTN_SELALL, &QPushButton::clicked, this, &TCOPY_ACTION_DLG::BTN_SELALLClick);
    connect(BTN_SELNIX, &QPushButton::clicked, this, &TCOPY_ACTION_DLG::BTN_SELNIXClick);
    // The dialog leaves the screen before the copy touches the first file.
    connect(BTN_COPY, &QPushButton::clicked, this, [this] {
        hide();
        BTN_COPYClick();
        accept();
    });
    connect(BTN_CANCEL, &QPushButton::clicked, this, &QDialog::reject);

    // The lists start where the program runs, and stay there when no source can be shown.
    SOURCE_DIRLIST->setCurrentFolder(QDir::currentPath());
}

void TCOPY_ACTION_DLG::FormCreate()
{
    BTN_SELALL->setText(GET_TEXT(1206));
    BTN_SELNIX->setText(GET_TEXT(1207));
    BTN_COPY->setText(GET_TEXT(1208));
    BTN_CANCEL->setText(GET_TEXT(2));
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
    copyToStudentFolders(SOURCE_DIRLIST->currentFolder(), SOURCE_FILELIST->selectedNames());
}

void TCOPY_ACTION_DLG::tellNotOpened(const QString &folder)
{
    MSG_BOX(GET_TEXT(1602) + u'\r' + folder, kProgramCaption, MB_OK);
}

int RUN_COPY_DIALOG()
{
    TCOPY_ACTION_DLG dialog;
    return platform::modal().execDialog(dialog) == QDialog::Accepted ? IDOK : IDCANCEL;
}
