#include "actions/CopyRun.h"

#include "actions/StudentFolderRun.h"
#include "actions/StudentFolders.h"
#include "lang/TextCatalogue.h"
#include "platform/FileCopy.h"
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
    StudentFolderSearch outcome = StudentFolderSearch::NoneFound;
    runOverStudentFolders([&](FolderProgress &progress) {
        const StudentFolderList list = listStudentFolders();
        outcome = list.outcome;
        progress.setFolderCount(list.folders.size());
        for (const QString &folder : list.folders) {
            progress.working(folder);
            goOn = COPY_SELECTED_TO(sourceFolder, names, folder);
            progress.finished(folder);
            if (!goOn)
                break;
        }
    });
    if (!goOn)
        return;
    QString message;
    if (outcome != StudentFolderSearch::Found)
        message = noStudentFolderMessage(outcome);
    else
        message = GET_TEXT(names.isEmpty() ? 1504 : 1503);
    MSG_BOX(message, kProgramCaption, MB_OK);
}
