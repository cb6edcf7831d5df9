#include "actions/DELETE_STUDENT_DATA.h"

#include "actions/StudentFolderRun.h"
#include "actions/StudentFolders.h"
#include "config/Configuration.h"
#include "lang/TextCatalogue.h"
#include "util/MSG_BOX.h"

void EntriesThatStayed::add(const QString &fullName)
{
    if (firstNames.size() < kNamesKept)
        firstNames.append(fullName);
    ++count;
}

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

platform::SparedFolders sparedFolders()
{
    QStringList folders{TARGET_PATH, HOME_PATH};
    for (int index = 0; index < SOURCE_LIST.count(); ++index)
        folders.append(SOURCE_LIST.value(index));
    return platform::SparedFolders(folders);
}

void DELETE_STUDENT_DATA(bool with_subfolders)
{
    EntriesThatStayed stayed;
    StudentFolderSearch outcome = StudentFolderSearch::NoneFound;
    runOverStudentFolders([&](FolderProgress &progress) {
        const platform::SparedFolders spared = sparedFolders();
        const StudentFolderList list = listStudentFolders();
        outcome = list.outcome;
        progress.setFolderCount(list.folders.size());
        for (const QString &folder : list.folders) {
            progress.working(folder);
            CLEAR_DIR(folder, with_subfolders, spared, stayed);
            progress.finished(folder);
        }
    });
    const QString message = outcome == StudentFolderSearch::Found ? completionMessage(stayed)
                                                                   : noStudentFolderMessage(outcome);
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
