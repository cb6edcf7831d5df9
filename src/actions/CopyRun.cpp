// SPDX-License-Identifier: GPL-3.0-or-later
#include "actions/CopyRun.h"

#include "actions/StudentFolderRun.h"
#include "actions/StudentFolders.h"
#include "lang/TextCatalogue.h"
#include "platform/FileCopy.h"
#include "util/JOIN_PATH.h"
#include "util/MSG_BOX.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Asks whether to go on after the copy of `name` into `folder` failed.
bool goOnAfterFailure(const QString &name, const QString &folder)
{
    const QString note = name + QStringLiteral("  ->  ") + folder;
    return MSG_BOX(note, GET_TEXT(1601), MB_OKCANCEL) != IDCANCEL;
}

bool copyOneAfterTheOther(const QString &sourceFolder, const QStringList &names, const QStringList &folders,
                          const platform::SparedFolders &spared, RunProgress &progress)
{
    for (const QString &folder : folders) {
        progress.working(folder);
        for (const QString &name : names) {
            if (!platform::copyFileReplacing(JOIN_PATH(sourceFolder, name), JOIN_PATH(folder, name), spared)
                && !goOnAfterFailure(name, folder))
                return false;
        }
        progress.finished(folder);
    }
    return true;
}

// The copies of a run, numbered in the order they are put in place: copy `i` is name
// `i % names` into folder `i / names`. Workers take the copies in that order and prepare
// them; the calling thread commits them in that order, asking after each failure. A copy
// is begun only while fewer than `window` copies since the next to be committed are
// prepared or being prepared.
class ConcurrentCopy {
public:
    ConcurrentCopy(const QString &sourceFolder, const QStringList &names, const QStringList &folders,
                   const platform::SparedFolders &spared, RunProgress &progress, int workers)
        : m_sourceFolder(sourceFolder)
        , m_names(names)
        , m_folders(folders)
        , m_spared(spared)
        , m_progress(progress)
        , m_copies(names.size() * folders.size())
        , m_window(2 * workers)
        , m_slots(size_t(m_window))
    {
        for (int i = 0; i < workers; ++i)
            m_workers.emplace_back([this] { work(); });
    }

    ~ConcurrentCopy() { stopWorkers(); }

    ConcurrentCopy(const ConcurrentCopy &) = delete;
    ConcurrentCopy &operator=(const ConcurrentCopy &) = delete;

    bool run()
    {
        for (qsizetype copy = 0; copy < m_copies; ++copy) {
            const bool done = commit(copy);
            if (!done && !goOnAfterFailure(nameOf(copy), folderOf(copy))) {
                discardAll();
                return false;
            }
            if ((copy + 1) % m_names.size() == 0)
                m_progress.finished(folderOf(copy));
            {
                const std::lock_guard lock(m_mutex);
                ++m_nextToCommit;
            }
            m_windowMoved.notify_all();
        }
        return true;
    }

private:
    struct Slot {
        bool ready = false;
        std::optional<platform::PreparedCopy> prepared; // nothing when the preparing failed
    };

    const QString &nameOf(qsizetype copy) const { return m_names.at(copy % m_names.size()); }
    const QString &folderOf(qsizetype copy) const { return m_folders.at(copy / m_names.size()); }
    Slot &slotOf(qsizetype copy) { return m_slots[size_t(copy % m_window)]; }

    void work()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_windowMoved.wait(lock, [this] {
                return m_stopping || m_nextToBegin == m_copies || m_nextToBegin < m_nextToCommit + m_window;
            });
            if (m_stopping || m_nextToBegin == m_copies)
                return;
            const qsizetype copy = m_nextToBegin++;
            lock.unlock();
            if (copy % m_names.size() == 0)
                m_progress.working(folderOf(copy));
            std::optional<platform::PreparedCopy> prepared = platform::prepareCopy(
                JOIN_PATH(m_sourceFolder, nameOf(copy)), JOIN_PATH(folderOf(copy), nameOf(copy)), m_spared);
            lock.lock();
            slotOf(copy) = {true, std::move(prepared)};
            m_prepared.notify_one();
        }
    }

    // Waits for `copy` to be prepared and puts it in place.
    bool commit(qsizetype copy)
    {
        std::optional<platform::PreparedCopy> prepared;
        {
            std::unique_lock lock(m_mutex);
            m_prepared.wait(lock, [&] { return slotOf(copy).ready; });
            prepared = std::exchange(slotOf(copy), Slot()).prepared;
        }
        return prepared && platform::commitCopy(*prepared);
    }

    void stopWorkers()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_windowMoved.notify_all();
        for (std::thread &worker : m_workers) {
            if (worker.joinable())
                worker.join();
        }
    }

    // Removes every copy prepared so far, once no worker is preparing one any more.
    void discardAll()
    {
        stopWorkers();
        for (Slot &slot : m_slots) {
            if (slot.prepared)
                platform::discardCopy(*slot.prepared);
        }
    }

    const QString &m_sourceFolder;
    const QStringList &m_names;
    const QStringList &m_folders;
    const platform::SparedFolders &m_spared;
    RunProgress &m_progress;
    const qsizetype m_copies;
    const qsizetype m_window;

    std::mutex m_mutex;
    std::condition_variable m_windowMoved; // a copy was committed, or the run ends
    std::condition_variable m_prepared;    // a copy was prepared
    std::vector<Slot> m_slots;             // copy i in slot i % window
    qsizetype m_nextToBegin = 0;
    qsizetype m_nextToCommit = 0;
    bool m_stopping = false;
    std::vector<std::thread> m_workers; // last: started once everything above is in place
};

} // namespace

bool copyIntoStudentFolders(const QString &sourceFolder, const QStringList &names, const QStringList &folders,
                            RunProgress &progress, int workers)
{
    const qsizetype copies = names.size() * folders.size();
    workers = int(std::min<qsizetype>(workers, copies));
    const platform::SparedFolders spared = sparedFolders();
    if (workers <= 1)
        return copyOneAfterTheOther(sourceFolder, names, folders, spared, progress);
    return ConcurrentCopy(sourceFolder, names, folders, spared, progress, workers).run();
}

bool COPY_SELECTED_TO(const QString &sourceFolder, const QStringList &names, const QString &folder)
{
    UnwatchedProgress progress;
    return copyIntoStudentFolders(sourceFolder, names, {folder}, progress);
}

void copyToStudentFolders(const QString &sourceFolder, const QStringList &names)
{
    bool goOn = true;
    StudentFolderList students;
    runOverStudentFolders([&](FolderProgress &progress) {
        students = listStudentFolders();
        progress.setFolderCount(students.folders.size());
        goOn = copyIntoStudentFolders(sourceFolder, names, students.folders, progress);
    });
    if (!goOn)
        return;
    QString message;
    if (students.outcome != StudentFolderSearch::Found)
        message = noStudentFolderMessage(students.outcome);
    else
        message = GET_TEXT(names.isEmpty() ? 1504 : 1503);
    MSG_BOX(message, kProgramCaption, MB_OK);
}
