// SPDX-License-Identifier: GPL-3.0-or-later
#include "actions/CopyRun.h"

#include "actions/StudentFolderRun.h"
#include "actions/StudentFolders.h"
#include "lang/TextCatalogue.h"
#include "platform/FileCopy.h"
#include "run/Workers.h"
#include "util/JOIN_PATH.h"
#include "util/MSG_BOX.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace {

// The most descriptors one worker's copies hold: the one it prepares holds the source,
// the copy being written and the folder it lies in; the one it prepared before waits with
// its folder and, as an unnamed file, the copy (the window is twice the workers).
constexpr int kDescriptorsPerCopy = 5;

// Asks whether to go on after the copy of `name` into `folder` failed.
bool goOnAfterFailure(const QString &name, const QString &folder)
{
    const QString note = name + QStringLiteral("  ->  ") + folder;
    return MSG_BOX(note, GET_TEXT(1601), MB_OKCANCEL) != IDCANCEL;
}

// A copy that failed for want of room on the disk or in the student's quota.
bool shortOfRoom(int error) { return error == ENOSPC || error == EDQUOT; }

// The hidden files of failed copies that would not go even after a while (a share that
// refused their removal) are named to the teacher: left unnoticed, they would fill the
// students' folders and quotas.
void tellOfHiddenFilesLeft()
{
    constexpr qsizetype kNamesShown = 10;
    const QStringList left = platform::takeHiddenFilesLeft();
    if (left.isEmpty())
        return;
    QString message = GET_TEXT(1530) + u'\r' + left.first(std::min(left.size(), kNamesShown)).join(u'\r');
    if (left.size() > kNamesShown)
        message += QStringLiteral("\r...");
    MSG_BOX(message, GET_TEXT(1601), MB_OK);
}

bool copyOneAfterTheOther(const QString &sourceFolder, const QStringList &names, const QStringList &folders,
                          const platform::SparedFolders &spared, RunProgress &progress)
{
    for (const QString &folder : folders) {
        progress.working(folder);
        for (const QString &name : names) {
            if (progress.stopRequested())
                return false;
            if (platform::copyFileReplacing(JOIN_PATH(sourceFolder, name), JOIN_PATH(folder, name), spared))
                continue;
            // Dropped by discardPreparedCopies: the run is being stopped.
            if (errno == ECANCELED || !goOnAfterFailure(name, folder))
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
// prepared or being prepared. When the run is to stop, or a worker failed, no copy is
// begun or put in place any more, and what was prepared is removed.
//
// The copies prepared ahead take room on the disk that one worker would not have taken
// yet: a copy whose preparing failed for want of room is made again at its turn, alone
// (the workers wait, and every copy prepared ahead is dropped and prepared anew after it),
// so that it fails only where it fails for one worker.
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
    }

    ~ConcurrentCopy() { stopWorkers(); }

    ConcurrentCopy(const ConcurrentCopy &) = delete;
    ConcurrentCopy &operator=(const ConcurrentCopy &) = delete;

    // Starts up to `workers` workers; how many were started.
    int start(int workers) { return m_workers.start(workers); }

    bool run()
    {
        for (qsizetype copy = 0; copy < m_copies; ++copy) {
            std::optional<bool> done = commit(copy);
            if (done && !*done && shortOfRoom(errno))
                done = makeAlone(copy);
            // ECANCELED: dropped by discardPreparedCopies, the run is being stopped.
            if (!done || (!*done && (errno == ECANCELED || !goOnAfterFailure(nameOf(copy), folderOf(copy))))) {
                discardAll();
                m_workers.finish();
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
        // The workers wait for copies handed back after a copy made alone until told to end.
        stopWorking();
        m_workers.finish();
        return true;
    }

private:
    struct Slot {
        bool ready = false;
        std::optional<platform::PreparedCopy> prepared; // nothing when the preparing failed
        int error = 0;                                  // why it failed
    };

    const QString &nameOf(qsizetype copy) const { return m_names.at(copy % m_names.size()); }
    const QString &folderOf(qsizetype copy) const { return m_folders.at(copy / m_names.size()); }
    Slot &slotOf(qsizetype copy) { return m_slots[size_t(copy % m_window)]; }

    void work()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_windowMoved.wait(lock, [this] {
                return m_stopping
                       || (!m_paused && m_nextToBegin < std::min(m_copies, m_nextToCommit + m_window));
            });
            if (m_stopping || m_progress.stopRequested())
                return;
            const qsizetype copy = m_nextToBegin++;
            ++m_inHand;
            // A copy prepared anew after a drop belongs to a folder already begun.
            const bool folderBegun = copy % m_names.size() == 0 && copy / m_names.size() == m_foldersBegun;
            if (folderBegun)
                ++m_foldersBegun;
            lock.unlock();
            if (folderBegun)
                m_progress.working(folderOf(copy));
            std::optional<platform::PreparedCopy> prepared = platform::prepareCopy(
                JOIN_PATH(m_sourceFolder, nameOf(copy)), JOIN_PATH(folderOf(copy), nameOf(copy)), nullptr, m_spared);
            const int error = prepared ? 0 : errno;
            lock.lock();
            slotOf(copy) = {true, std::move(prepared), error};
            --m_inHand;
            m_prepared.notify_all();
        }
    }

    // Waits for `copy` to be prepared and puts it in place; whether it is in place (errno
    // tells why not), or nothing when the run is to stop first.
    std::optional<bool> commit(qsizetype copy)
    {
        Slot slot;
        {
            std::unique_lock lock(m_mutex);
            m_prepared.wait(lock, [&] { return slotOf(copy).ready || m_stopping || m_progress.stopRequested(); });
            if (!slotOf(copy).ready || m_progress.stopRequested())
                return std::nullopt;
            slot = std::exchange(slotOf(copy), Slot());
        }
        if (slot.prepared)
            return platform::commitCopy(std::move(*slot.prepared));
        errno = slot.error;
        return false;
    }

    // Makes `copy` as one worker makes it: once no copy is being prepared, every copy
    // prepared ahead is dropped, and the workers prepare them anew after this one.
    bool makeAlone(qsizetype copy)
    {
        std::vector<Slot> ahead;
        {
            std::unique_lock lock(m_mutex);
            m_paused = true;
            m_prepared.wait(lock, [this] { return m_inHand == 0; });
            for (qsizetype later = copy + 1; later < m_nextToBegin; ++later)
                ahead.push_back(std::exchange(slotOf(later), Slot()));
            m_nextToBegin = copy + 1;
        }
        ahead.clear();
        const bool done = platform::copyFileReplacing(JOIN_PATH(m_sourceFolder, nameOf(copy)),
                                                      JOIN_PATH(folderOf(copy), nameOf(copy)), m_spared);
        const int error = errno;
        {
            const std::lock_guard lock(m_mutex);
            m_paused = false;
        }
        m_windowMoved.notify_all();
        errno = error;
        return done;
    }

    // Once the run is over, or after a worker failed: the workers end and the commits wait
    // no longer.
    void stopWorking()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_windowMoved.notify_all();
        m_prepared.notify_all();
    }

    void stopWorkers()
    {
        stopWorking();
        m_workers.wait();
    }

    // Removes every copy prepared so far; a copy being prepared stops at its next piece.
    void discardAll()
    {
        platform::discardPreparedCopies();
        stopWorkers();
        m_slots.clear();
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
    qsizetype m_inHand = 0;       // copies being prepared
    qsizetype m_foldersBegun = 0; // told to the progress
    bool m_paused = false;        // while a copy is made alone
    bool m_stopping = false;
    run::Workers m_workers{[this] { work(); }, [this] { stopWorking(); }}; // last: waited for first
};

} // namespace

bool copyIntoStudentFolders(const QString &sourceFolder, const QStringList &names, const QStringList &folders,
                            RunProgress &progress, int workers)
{
    const qsizetype copies = names.size() * folders.size();
    workers = int(std::min<qsizetype>(run::workersWithinDescriptors(workers, kDescriptorsPerCopy), copies));
    const platform::SparedFolders spared = sparedFolders();
    std::optional<bool> completed;
    if (workers > 1) {
        ConcurrentCopy concurrent(sourceFolder, names, folders, spared, progress, workers);
        if (concurrent.start(workers) > 0)
            completed = concurrent.run();
    }
    // One worker, or no thread to be had: the copies are made here, one after the other.
    if (!completed)
        completed = copyOneAfterTheOther(sourceFolder, names, folders, spared, progress);
    tellOfHiddenFilesLeft();
    return *completed;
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
    const RunOutcome outcome = runOverStudentFolders([&](FolderProgress &progress) {
        students = listStudentFolders();
        progress.setFolderCount(students.folders.size());
        goOn = copyIntoStudentFolders(sourceFolder, names, students.folders, progress);
    });
    if (outcome.end == RunEnd::Cancelled)
        MSG_BOX(cancelledMessage(outcome), kProgramCaption, MB_OK);
    if (outcome.end != RunEnd::Completed || !goOn)
        return;
    // Nothing selected is told first: without files there was nothing to copy anywhere.
    QString message;
    if (names.isEmpty())
        message = GET_TEXT(1504);
    else if (students.outcome != StudentFolderSearch::Found)
        message = noStudentFolderMessage(students.outcome);
    else
        message = GET_TEXT(1503);
    MSG_BOX(message, kProgramCaption, MB_OK);
}
