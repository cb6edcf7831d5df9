// SPDX-License-Identifier: GPL-3.0-or-later
#include "actions/DELETE_STUDENT_DATA.h"

#include "actions/FailureTexts.h"
#include "actions/RoomBeingCollected.h"
#include "actions/StudentFolderClearing.h"
#include "actions/StudentFolderRun.h"
#include "actions/StudentFolders.h"
#include "config/Configuration.h"
#include "lang/TextCatalogue.h"
#include "util/MSG_BOX.h"

namespace {

// Text 1510 with the first entries that stayed, each with its reason; when there were more
// than those, how many stayed and the student folders where the clearing stopped.
QString completionMessage(const actions::FolderFailures &stayed)
{
    if (stayed.count == 0)
        return GET_TEXT(1502);
    QStringList lines;
    for (const platform::Failure &entry : stayed.first)
        lines.append(actions::failureLine(entry.path, entry));
    QString message = GET_TEXT(1510) + u'\r' + actions::shortList(lines, stayed.count);
    if (stayed.count > stayed.first.size()) {
        message += u'\r' + GET_TEXT(1543).replace(QStringLiteral("%1"), QString::number(stayed.count));
        message += u'\r' + actions::folderList(stayed);
    }
    return message;
}

} // namespace

void DELETE_STUDENT_DATA(bool with_subfolders)
{
    const std::optional<platform::RoomLock> clearing = actions::markRoomForClearing(TARGET_PATH);
    if (!clearing)
        return;
    actions::StudentFolderList students;
    actions::FolderFailures stayed;
    const actions::RunOutcome outcome = actions::runOverStudentFolders([&](actions::FolderProgress &progress) {
        const platform::SparedFolders spared = actions::sparedFolders();
        students = actions::listStudentFolders();
        progress.setFolderCount(students.folders.size());
        stayed = actions::clearStudentFolders(students.folders, with_subfolders, spared, progress);
    });
    // A search of the room that broke off leaves the folders after it uncleared: the room
    // is named in its place, after the folders found before.
    if (outcome.end == actions::RunEnd::Completed && students.outcome == actions::StudentFolderSearch::Found
        && students.listingFailure)
        stayed.add(TARGET_PATH, *students.listingFailure);
    QString message;
    switch (outcome.end) {
    case actions::RunEnd::Quit:
    case actions::RunEnd::Failed:
        return;
    case actions::RunEnd::Cancelled:
        // What stayed in the folders it reached; those it did not reach are not named.
        message = actions::cancelledMessage(outcome);
        if (stayed.count > 0)
            message += u'\r' + completionMessage(stayed);
        break;
    case actions::RunEnd::Completed:
        message = students.outcome == actions::StudentFolderSearch::Found ? completionMessage(stayed)
                                                                 : actions::noStudentFolderMessage(students.outcome);
        break;
    }
    MSG_BOX(message, util::kProgramCaption, MB_OK);
}

void CLEAR_DIR(const QString &folder, bool with_subfolders, const platform::SparedFolders &spared,
               actions::FolderFailures &stayed)
{
    platform::clearFolder(folder, with_subfolders, spared,
                          [&](const platform::Failure &entry) { stayed.add(folder, entry); });
}

void CLEAR_DIR(const QString &folder, bool with_subfolders)
{
    actions::FolderFailures ignored;
    CLEAR_DIR(folder, with_subfolders, actions::sparedFolders(), ignored);
}
