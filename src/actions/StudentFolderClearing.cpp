// SPDX-License-Identifier: GPL-3.0-or-later
#include "actions/StudentFolderClearing.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {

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

    // One worker: clears the next folder not yet taken until none is left.
    void work()
    {
        for (qsizetype index = m_next++; index < m_folders.size(); index = m_next++) {
            try {
                clear(index);
            } catch (...) {
                // Stops the run as a sequential one would stop; the failure is raised
                // again on the calling thread once every worker has ended.
                const std::lock_guard lock(m_failureMutex);
                if (!m_failure)
                    m_failure = std::current_exception();
                m_next = m_folders.size();
            }
        }
    }

    EntriesThatStayed result()
    {
        if (m_failure)
            std::rethrow_exception(m_failure);
        EntriesThatStayed stayed;
        for (const EntriesThatStayed &ofFolder : m_stayed)
            stayed.append(ofFolder);
        return stayed;
    }

private:
    void clear(qsizetype index)
    {
        const QString &folder = m_folders.at(index);
        EntriesThatStayed &stayed = m_stayed[static_cast<std::size_t>(index)];
        m_progress.working(folder);
        platform::clearFolder(folder, m_withSubfolders, m_spared, [&](const QString &fullName) { stayed.add(fullName); });
        m_progress.finished(folder);
    }

    const QStringList &m_folders;
    const bool m_withSubfolders;
    const platform::SparedFolders &m_spared;
    RunProgress &m_progress;
    std::vector<EntriesThatStayed> m_stayed; // one per folder, each written by one worker only
    std::atomic<qsizetype> m_next = 0;
    std::mutex m_failureMutex;
    std::exception_ptr m_failure;
};

} // namespace

EntriesThatStayed clearStudentFolders(const QStringList &folders, bool withSubfolders,
                                      const platform::SparedFolders &spared, RunProgress &progress, int workers)
{
    ClearingRun run(folders, withSubfolders, spared, progress);
    // The calling thread is one of the workers; the others are started beside it, never
    // more than there are folders. A worker that cannot be started leaves its share to
    // those that could.
    const qsizetype helpers = std::min<qsizetype>(std::max(workers, 1), folders.size()) - 1;
    std::vector<std::thread> threads;
    for (qsizetype i = 0; i < helpers; ++i) {
        try {
            threads.emplace_back([&run] { run.work(); });
        } catch (const std::system_error &) {
            break;
        }
    }
    run.work();
    for (std::thread &thread : threads)
        thread.join();
    return run.result();
}
