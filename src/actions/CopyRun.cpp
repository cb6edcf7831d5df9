#include "actions/CopyRun.h"

#include "actions/StudentFolders.h"
#include "lang/TextCatalogue.h"
#include "platform/FileCopy.h"
#include "toolkit/OverrideCursor.h"
#include "util/JOIN_PATH.h"
#include "util/MSG_BOX.h"

bool COPY_SELECTED_TO(const QString &sourceFolder, const QStringList &names, const QString &folder)
{
    for (const QString &name : names) {
        if (platform::copyFileReplacing(JOIN_PATH(sourceFolder, name), JOIN_PATH(folder, name)))
            continue;
        const QString note = name + QStringLiteral("  ->  ") + folder;
        if (MSG_BOX(note, GET_TEXT(1601), MB_OKCANCEL) == IDCANCEL)
            return false;
    }
    return true;
}

void copyToStudentFolders(const QString &sourceFolder, const QStringList &names)
{
    bool goOn = true;
    StudentFolderSearch outcome;
    {
        // No progress display: the wait cursor says that the action is running.
        const platform::OverrideCursor busy(Qt::WaitCursor);
        outcome = forEachStudentFolder([&](const QString &folder) {
            goOn = COPY_SELECTED_TO(sourceFolder, names, folder);
            return goOn;
        });
    }
    if (!goOn)
        return;
    QString message;
    if (outcome != StudentFolderSearch::Found)
        message = noStudentFolderMessage(outcome);
    else
        message = GET_TEXT(names.isEmpty() ? 1504 : 1503);
    MSG_BOX(message, kProgramCaption, MB_OK);
}
