// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/TCOPY_MAIN.h"

#include "actions/TCOLLECT_ACTION_DLG.h"
#include "actions/COLLECT_WORK.h"
#include "actions/TCOPY_ACTION_DLG.h"
#include "actions/DELETE_STUDENT_DATA.h"
#include "actions/TDEL_ACTION_DLG.h"
#include "config/Configuration.h"
#include "config/StartUp.h"
#include "lang/TextCatalogue.h"
#include "platform/SteadyMemory.h"
#include "run/HeldActions.h"
#include "toolkit/AccessibleRoles.h"
#include "toolkit/ClassicFont.h"
#include "toolkit/XlibRequests.h"
#include "util/JOIN_PATH.h"
#include "util/MSG_BOX.h"

#include <QTimer>

TCOPY_MAIN::TCOPY_MAIN(QWidget *parent)
    : QWidget(parent)
{
    setFont(toolkit::classicFont());
    // A top-level window of its own, announced as one: a plain widget is a filler.
    toolkit::setAccessibleRole(*this, QAccessible::Window);
    setupUi(this);
    connectControls();
    FormCreate();
}

TCOPY_MAIN::~TCOPY_MAIN() { FormDestroy(); }

void TCOPY_MAIN::connectControls()
{
    BTN_EXIT->setFocus();
    connect(BTN_EXIT, &QPushButton::clicked, this, &TCOPY_MAIN::BTN_EXITClick);
    connect(BTN_DEL, &QPushButton::clicked, this, &TCOPY_MAIN::BTN_DELClick);
    connect(BTN_COPY, &QPushButton::clicked, this, &TCOPY_MAIN::BTN_COPYClick);
    connect(BTN_EINSAMMELN, &QPushButton::clicked, this, &TCOPY_MAIN::BTN_EINSAMMELNClick);
    connect(BTN_AUSTEILEN, &QPushButton::clicked, this, &TCOPY_MAIN::BTN_AUSTEILENClick);
    // Once an action is over and its windows are gone, what the libraries still keep of
    // them goes, and the memory they freed goes back.
    for (QPushButton *action : {BTN_DEL, BTN_COPY, BTN_EINSAMMELN, BTN_AUSTEILEN})
        connect(action, &QPushButton::clicked, this, [] {
            QTimer::singleShot(0, [] {
                toolkit::forgetSentXlibRequests();
                platform::giveBackFreeMemory();
            });
        });
}

// Start-up goes on to its end after a failure, so that every message is shown, and the
// program then ends before the window can be used.
void TCOPY_MAIN::FormCreate()
{
    if (!INIT_LANGUAGE())
        m_terminationRequested = true;
    SET_MAIN_CAPTIONS();
    if (!READ_CONFIG())
        m_terminationRequested = true;
    setWindowTitle(GET_TEXT(1500) + QStringLiteral(" v " TRELVIX_VERSION));
    LAB_COPYRIGHT->setText(GET_TEXT(1501));
    if (ZIP_PROG.isEmpty())
        BTN_EINSAMMELN->setEnabled(false);
}

void TCOPY_MAIN::FormDestroy() { SOURCE_LIST.clear(); }

bool TCOPY_MAIN::READ_CONFIG() { return ::READ_CONFIG(INI_NAME); }

void TCOPY_MAIN::SET_MAIN_CAPTIONS()
{
    BTN_COPY->setText(GET_TEXT(1201));
    BTN_DEL->setText(GET_TEXT(1202));
    BTN_EINSAMMELN->setText(GET_TEXT(1203));
    BTN_AUSTEILEN->setText(GET_TEXT(1204));
    BTN_EXIT->setText(GET_TEXT(1205));
    LAB_ACTION->setText(GET_TEXT(1401));
}

void TCOPY_MAIN::BTN_EXITClick() { close(); }

void TCOPY_MAIN::DELETE_STUDENT_DATA(bool with_subfolders) { ::DELETE_STUDENT_DATA(with_subfolders); }

void TCOPY_MAIN::CLEAR_DIR(const QString &folder, bool with_subfolders) { ::CLEAR_DIR(folder, with_subfolders); }

void TCOPY_MAIN::BTN_DELClick()
{
    const int mode = ASK_DELETE_MODE(JOIN_PATH(TARGET_PATH, SUB_MASK));
    if (mode != 0)
        DELETE_STUDENT_DATA(mode == 2);
}

// The copy button first offers the clearing the delete button offers, then opens the copy
// dialog whatever the answer, unless the program is ending since the clearing.
void TCOPY_MAIN::BTN_COPYClick()
{
    BTN_DELClick();
    if (!run::quitUnderway())
        RUN_COPY_DIALOG();
}

// The message boxes of both actions have a blank title bar. The archive is chosen in the
// collect dialog created at start-up, which remembers the archive chosen last.
void TCOPY_MAIN::BTN_EINSAMMELNClick()
{
    Q_ASSERT(COLLECT_ACTION_DLG);
    const int result = COLLECT_WORK([](const QString &title, const QString &initialFolder) {
        return COLLECT_ACTION_DLG->chooseArchive(title, initialFolder);
    });
    if (result != actions::kCollectQuit)
        MSG_BOX(actions::collectResultMessage(result), QString(), MB_OK);
}

void TCOPY_MAIN::BTN_AUSTEILENClick() { MSG_BOX(GET_TEXT(1508) + QStringLiteral("\r\r") + TARGET_PATH, QString(), MB_OK); }
