// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FileChecks.h"

#include "platform/FolderSearch.h"
#include "platform/NativeName.h"

#include <dirent.h>
#include <sys/stat.h>

namespace platform {

namespace {

// stat follows links, so a link counts as what it points to, and a dangling one as nothing.
bool statFollowingLinks(const QString &path, struct stat &status)
{
    return !path.isEmpty() && stat(toNativeName(path).constData(), &status) == 0;
}

bool entryExists(const QString &path)
{
    struct stat status {};
    return lstat(toNativeName(path).constData(), &status) == 0;
}

} // namespace

bool isExistingFile(const QString &path)
{
    struct stat status {};
    return statFollowingLinks(path, status) && !S_ISDIR(status.st_mode);
}

bool isExistingFolder(const QString &path)
{
    struct stat status {};
    return statFollowingLinks(path, status) && S_ISDIR(status.st_mode);
}

QString findIgnoringCase(const QString &path)
{
    // The folder and the last name of a path split as those of a search pattern do.
    const SplitPattern parts = splitPattern(path);
    const QString &wantedName = parts.wildcard;
    // The exact name wins over any other spelling, and needs no listing.
    if (wantedName.isEmpty() || entryExists(path))
        return path;
    DIR *folder = opendir(toNativeName(parts.folder).constData());
    if (!folder)
        return path;
    QString found = path;
    while (const dirent *entry = readdir(folder)) {
        const QString name = fromNativeName(entry->d_name);
        if (QString::compare(name, wantedName, Qt::CaseInsensitive) == 0) {
            const qsizetype separator = path.lastIndexOf(u'/');
            found = path.left(separator + 1) + name;
            break;
        }
    }
    closedir(folder);
    return found;
}

} // namespace platform
