// SPDX-License-Identifier: GPL-3.0-or-later
#include "actions/StudentFolders.h"

#include "config/Configuration.h"
#include "lang/TextCatalogue.h"
#include "platform/FolderNesting.h"
#include "platform/FolderSearch.h"
#include "util/JOIN_PATH.h"

#include <QDir>

namespace actions {

StudentFolderList listStudentFolders()
{
    StudentFolderList list;
    // The mask is matched against the names in the root, and no name holds a separator.
    // Joined to the root, such a mask would search another folder ("../*" the one above
    // the room) and hand its folders to the action.
    if (SUB_MASK.contains(QDir::separator()))
        return list;
    platform::FolderSearch search(JOIN_PATH(TARGET_PATH, SUB_MASK), platform::SearchFor::Folders);
    if (!search.folderOpened()) {
        list.outcome = StudentFolderSearch::RootUnreachable;
        return list;
    }
    while (const auto entry = search.next()) {
        if ((!entry->isFolder && !entry->unreadable) || platform::isDotEntry(entry->name))
            continue;
        const QString folder = JOIN_PATH(TARGET_PATH, entry->name);
        // A link back to the room or to a folder above it would hand the whole room, and
        // whatever lies beside it, to the action.
        if (!platform::folderHolds(folder, TARGET_PATH))
            list.folders.append(folder);
    }
    list.listingFailure = search.failure();
    if (list.folders.isEmpty())
        list.outcome = list.listingFailure ? StudentFolderSearch::RootUnreachable : StudentFolderSearch::NoneFound;
    else
        list.outcome = StudentFolderSearch::Found;
    return list;
}

QString noStudentFolderMessage(StudentFolderSearch outcome)
{
    if (outcome == StudentFolderSearch::RootUnreachable)
        return GET_TEXT(1602) + u'\r' + TARGET_PATH;
    return GET_TEXT(1604);
}

platform::SparedFolders sparedFolders()
{
    QStringList kept{HOME_PATH};
    for (int index = 0; index < SOURCE_LIST.count(); ++index)
        kept.append(SOURCE_LIST.value(index));
    return platform::SparedFolders(TARGET_PATH, kept);
}

} // namespace actions
