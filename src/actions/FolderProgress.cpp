// SPDX-License-Identifier: GPL-3.0-or-later
#include "actions/FolderProgress.h"

namespace actions {

FolderProgress::FolderProgress(run::GuiThreadRun &run)
    : m_run(run)
{
}

void FolderProgress::setFolderCount(qsizetype count)
{
    {
        const std::lock_guard lock(m_mutex);
        m_folderCount = count;
    }
    // The notification comes after the lock is released, so a state() call it sets off does not
    // meet a mutex still held here.
    m_run.notifyChanged();
}

void FolderProgress::working(const QString &folder)
{
    {
        const std::lock_guard lock(m_mutex);
        m_working.append(folder);
    }
    m_run.notifyChanged();
}

void FolderProgress::finished(const QString &folder)
{
    {
        const std::lock_guard lock(m_mutex);
        m_working.removeOne(folder);
        ++m_foldersDone;
    }
    m_run.notifyChanged();
}

FolderProgress::State FolderProgress::state() const
{
    const std::lock_guard lock(m_mutex);
    // With several folders in work the one begun last is shown: if A and then B are begun and B
    // finishes first, A is shown again.
    return {m_folderCount, m_foldersDone, m_working.isEmpty() ? QString() : m_working.last()};
}

} // namespace actions
