// SPDX-License-Identifier: GPL-3.0-or-later
#include "actions/FolderFailures.h"

namespace actions {

void FolderFailures::add(const QString &studentFolder, const platform::Failure &failure)
{
    if (first.size() < kKept)
        first.append(failure);
    ++count;
    // Only the folder of the previous failure is compared, so the failures of one folder must
    // arrive together: A, A, B counts two folders, but A, B, A counts three. The check on
    // folderCount lets the first failure count even if its folder name equals the initially empty
    // m_lastFolder.
    if (studentFolder == m_lastFolder && folderCount > 0)
        return;
    m_lastFolder = studentFolder;
    ++folderCount;
    if (folders.size() < kKept)
        folders.append({studentFolder, failure});
}

void FolderFailures::append(const FolderFailures &later)
{
    // Past this point later.folders has at least one entry, which constFirst() needs, and an empty
    // part cannot overwrite m_lastFolder.
    if (later.count == 0)
        return;
    for (const platform::Failure &failure : later.first) {
        if (first.size() >= kKept)
            break;
        first.append(failure);
    }
    count += later.count;
    // A later part that goes on in the folder this one ended in adds no folder.
    const bool goesOn = folderCount > 0 && later.folders.constFirst().folder == m_lastFolder;
    for (qsizetype index = goesOn ? 1 : 0; index < later.folders.size() && folders.size() < kKept; ++index)
        folders.append(later.folders.at(index));
    // A shared folder is counted once: 3 folders here and 2 later, the first of them shared, make
    // 4.
    folderCount += later.folderCount - (goesOn ? 1 : 0);
    m_lastFolder = later.m_lastFolder;
}

QStringList FolderFailures::firstNames() const
{
    QStringList names;
    for (const platform::Failure &failure : first)
        names.append(failure.path);
    return names;
}

} // namespace actions
