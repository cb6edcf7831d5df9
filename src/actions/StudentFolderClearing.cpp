// SPDX-License-Identifier: GPL-3.0-or-later
#include "actions/StudentFolderClearing.h"

#include "run/Workers.h"

#include <algorithm>
#include <atomic>
#include <vector>

namespace actions {

namespace {

// The most descriptors one clearing holds at once: an open folder for each level it keeps
// open and the listing of the deepest (platform/FolderClearing.h), and one to spare.
constexpr int kDescriptorsPerClearing = 66;

// The folders of one run, handed out to the workers one at a time in their order. Each
// folder's stayed entries are kept on their own, since the workers finish in any order.
class ClearingRun {
public:
    ClearingRun(const QStringList &folders, bool withSubfolders, const platform::SparedFolders &spared,
                RunProgress &progress)
        : m_folders(folders)
        , m_withSubfolders(withSubfolders)
        , m_spared(spared)
        , m_progress(progress)
        , m_stayed(static_cast<std::size_t>(folders.size()))
    {
    }

    // One worker: clears the next folder not yet taken until none is left or the run is
    // to stop.
    void work()
    {
        for (qsizetype index = m_next++; index < m_folders.size() && !m_progress.stopRequested(); index = m_next++)
            clear(index);
    }

    // After a failure: no worker takes another folder.
    void stop() { m_next = m_folders.size(); }

    // What stayed in the folders that were cleared; a folder the run did not reach has
    // nothing to tell.
    FolderFailures result() const
    {
        FolderFailures stayed;
        for (const FolderFailures &ofFolder : m_stayed)
            stayed.append(ofFolder);
        return stayed;
    }

private:
    void clear(qsizetype index)
    {
        const QString &folder = m_folders.at(index);
        FolderFailures &stayed = m_stayed[static_cast<std::size_t>(index)];
        m_progress.working(folder);
        platform::clearFolder(folder, m_withSubfolders, m_spared,
                              [&](const platform::Failure &entry) { stayed.add(folder, entry); });
        m_progress.finished(folder);
    }

    const QStringList &m_folders;
    const bool m_withSubfolders;
    const platform::SparedFolders &m_spared;
    RunProgress &m_progress;
    std::vector<FolderFailures> m_stayed; // one per folder, each written by one worker only
    std::atomic<qsizetype> m_next = 0;
};

} // namespace

FolderFailures clearStudentFolders(const QStringList &folders, bool withSubfolders,
                                   const platform::SparedFolders &spared, RunProgress &progress, int workers)
{
    ClearingRun clearing(folders, withSubfolders, spared, progress);
    // The calling thread is one of the workers; the others are started beside it, never
    // more than there are folders or than the open descriptors allow.
    workers = run::workersWithinDescriptors(workers, kDescriptorsPerClearing);
    const int helpers = int(std::min<qsizetype>(workers, folders.size())) - 1;
    run::Workers threads([&] { clearing.work(); }, [&] { clearing.stop(); });
    threads.start(std::max(helpers, 0));
    threads.runHere();
    threads.finish();
    return clearing.result();
}

} // namespace actions
