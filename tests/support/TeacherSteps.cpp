// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/TeacherSteps.h"

#include "actions/TCOPY_ACTION_DLG.h"
#include "actions/TDEL_ACTION_DLG.h"
#include "app/TCOPY_MAIN.h"
#include "support/TestRoom.h"
#include "widgets/FileList.h"

#include <QItemSelectionModel>

// Scripts the teacher's part of a run: each step is handed a dialog as a plain QDialog, casts it
// unchecked to the class it expects, shows it, clicks and returns the dialog's result. The order
// of the steps must therefore match the order in which the main window opens its dialogs.
ScriptedModal::DialogStep answeringDelete(bool yes)
{
    return [yes](QDialog &shown) {
        auto &dialog = static_cast<TDEL_ACTION_DLG &>(shown);
        dialog.show();
        (yes ? dialog.BTN_JA : dialog.BTN_NEIN)->click();
        return dialog.result();
    };
}

ScriptedModal::DialogStep copyingA()
{
    return [](QDialog &shown) {
        auto &dialog = static_cast<TCOPY_ACTION_DLG &>(shown);
        dialog.show();
        widgets::FileList *files = dialog.SOURCE_FILELIST;
        // The row is the position in names(), so names and model rows must share one order;
        // without a.txt, indexOf gives -1 and nothing is selected.
        const QModelIndex item = files->model()->index(int(files->names().indexOf(QStringLiteral("a.txt"))), 0);
        files->selectionModel()->select(item, QItemSelectionModel::Select);
        dialog.BTN_COPY->click();
        return dialog.result();
    };
}

void startAction(TCOPY_MAIN &window, ScriptedModal &modal, bool copying)
{
    if (copying) {
        // Set before the click, which runs the handler at once; the delete question comes first.
        modal.dialogSteps = {answeringDelete(false), copyingA()};
        window.BTN_COPY->click();
    } else {
        modal.dialogSteps = {answeringDelete(true)};
        window.BTN_DEL->click();
    }
}

void furnishRoom(const TestRoom &room, int folders)
{
    for (int number = 1; number <= folders; ++number)
        room.writeFile(QStringLiteral("room/PC%1/work.txt").arg(number, 2, 10, QChar(u'0')), "work");
    room.writeFile(QStringLiteral("teacher/a.txt"), "A");
    // This text lands after the [HOME] section, so [TARGET] is named again.
    room.writeStandardIni("[TARGET]\nSUBMASK=PC*\n");
}
