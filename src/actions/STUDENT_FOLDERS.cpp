#include "actions/STUDENT_FOLDERS.h"

#include "config/CONFIG.h"
#include "lang/LANG95_U.h"
#include "platform/FolderNesting.h"
#include "platform/FolderSearch.h"
#include "util/F_UTIL.h"

#include <QDir>

StudentFolderSearch FOR_EACH_STUDENT_FOLDER(const std::function<bool(const QString &folder)> &visit)
{
    // The mask is matched against the names in the root, and no name holds a separator.
    // Joined to the root, such a mask would search another folder ("../*" the one above
    // the room) and hand its folders to the action.
    if (SUB_MASK.contains(QDir::separator()))
        return StudentFolderSearch::NoneFound;
    platform::FolderSearch search(JOIN_PATH(TARGET_PATH, SUB_MASK), platform::SearchFor::Folders);
    if (!search.folderOpened())
        return StudentFolderSearch::RootUnreachable;
    bool found = false;
    while (const auto entry = search.next()) {
        if (!entry->isFolder || entry->name == u"." || entry->name == u"..")
            continue;
        const QString folder = JOIN_PATH(TARGET_PATH, entry->name);
        // A link back to the room or to a folder above it would hand the whole room, and
        // whatever lies beside it, to the action.
        if (platform::folderHolds(folder, TARGET_PATH))
            continue;
        found = true;
        if (!visit(folder))
            break;
    }
    return found ? StudentFolderSearch::Found : StudentFolderSearch::NoneFound;
}

QString NO_STUDENT_FOLDER_MESSAGE(StudentFolderSearch outcome)
{
    if (outcome == StudentFolderSearch::RootUnreachable)
        return GET_TEXT(1602) + u'\r' + TARGET_PATH;
    return GET_TEXT(1604);
}
