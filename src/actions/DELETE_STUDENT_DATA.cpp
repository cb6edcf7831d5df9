// SPDX-License-Identifier: GPL-3.0-or-later
#include "actions/DELETE_STUDENT_DATA.h"

#include "actions/RoomBeingCollected.h"
#include "actions/StudentFolderClearing.h"
#include "actions/StudentFolderRun.h"
#include "actions/StudentFolders.h"
#include "config/Configuration.h"
#include "lang/TextCatalogue.h"
#include "util/MSG_BOX.h"

namespace {

QString completionMessage(const EntriesThatStayed &stayed)
{
    if (stayed.count == 0)
        return GET_TEXT(1502);
    QString message = GET_TEXT(1510) + u'\r' + stayed.firstNames.join(u'\r');
    if (stayed.count > stayed.firstNames.size())
        message += QStringLiteral("\r...");
    return message;
}

} // namespace

void DELETE_STUDENT_DATA(bool with_subfolders)
{
    const std::optional<platform::RoomLock> clearing = markRoomForClearing(TARGET_PATH);
    if (!clearing)
        return;
    StudentFolderList students;
    EntriesThatStayed stayed;
    const RunOutcome outcome = runOverStudentFolders([&](FolderProgress &progress) {
        const platform::SparedFolders spared = sparedFolders();
        students = listStudentFolders();
        progress.setFolderCount(students.folders.size());
        stayed = clearStudentFolders(students.folders, with_subfolders, spared, progress);
    });
    QString message;
    switch (outcome.end) {
    case RunEnd::Quit:
    case RunEnd::Failed:
        return;
    case RunEnd::Cancelled:
        // What stayed in the folders it reached; those it did not reach are not named.
        message = cancelledMessage(outcome);
        if (stayed.count > 0)
            message += u'\r' + completionMessage(stayed);
        break;
    case RunEnd::Completed:
        message = students.outcome == StudentFolderSearch::Found ? completionMessage(stayed)
                                                                 : noStudentFolderMessage(students.outcome);
        break;
    }
    MSG_BOX(message, kProgramCaption, MB_OK);
}

void CLEAR_DIR(const QString &folder, bool with_subfolders, const platform::SparedFolders &spared,
               EntriesThatStayed &stayed)
{
    platform::clearFolder(folder, with_subfolders, spared, [&](const QString &fullName) { stayed.add(fullName); });
}

void CLEAR_DIR(const QString &folder, bool with_subfolders)
{
    EntriesThatStayed ignored;
    CLEAR_DIR(folder, with_subfolders, sparedFolders(), ignored);
}
