// SPDX-License-Identifier: GPL-3.0-or-later
#include "actions/FolderProgress.h"

void FolderProgress::setFolderCount(qsizetype count)
{
    const std::lock_guard lock(m_mutex);
    m_folderCount = count;
}

void FolderProgress::working(const QString &folder)
{
    const std::lock_guard lock(m_mutex);
    m_working.append(folder);
}

void FolderProgress::finished(const QString &folder)
{
    const std::lock_guard lock(m_mutex);
    m_working.removeOne(folder);
    ++m_foldersDone;
}

FolderProgress::State FolderProgress::state() const
{
    const std::lock_guard lock(m_mutex);
    return {m_folderCount, m_foldersDone, m_working.isEmpty() ? QString() : m_working.last()};
}
