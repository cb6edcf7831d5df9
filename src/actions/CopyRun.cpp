// SPDX-License-Identifier: GPL-3.0-or-later
#include "actions/CopyRun.h"

#include "actions/FailureTexts.h"
#include "actions/StudentFolderRun.h"
#include "actions/StudentFolders.h"
#include "config/Configuration.h"
#include "lang/TextCatalogue.h"
#include "platform/FileCopy.h"
#include "run/Workers.h"
#include "util/JOIN_PATH.h"
#include "util/MSG_BOX.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace actions {

namespace {

// The most descriptors one worker's copies hold: the one it prepares holds the source,
// the copy being written and the folder it lies in; the one it prepared before waits with
// its folder and, as an unnamed file, the copy (the window is twice the workers).
constexpr int kDescriptorsPerCopy = 5;

// How often the thread that puts the copies in place looks whether the run is to stop
// while it waits for the next copy.
constexpr std::chrono::milliseconds kStopLookedAt{20};

// Asks whether to go on after the copy of `name` into `folder` failed.
bool goOnAfterFailure(const QString &name, const QString &folder)
{
    const QString note = name + QStringLiteral("  ->  ") + folder;
    return MSG_BOX(note, GET_TEXT(1601), MB_OKCANCEL) != IDCANCEL;
}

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
                          const platform::SparedFolders &spared, RunProgress &progress, FolderFailures &failed)
{
    for (const QString &folder : folders) {
        progress.working(folder);
        for (const QString &name : names) {
            if (progress.stopRequested())
                return false;
            const platform::MaybeFailure failure =
                platform::copyFileReplacing(JOIN_PATH(sourceFolder, name), JOIN_PATH(folder, name), spared);
            if (!failure)
                continue;
            // Dropped by discardPreparedCopies: the run is being stopped.
            if (failure->cancelled() || !goOnAfterFailure(name, folder))
                return false;
            failed.add(folder, *failure);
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
// A copy prepared ahead meets its target earlier than one worker would: a copy whose
// preparing failed is made again at its turn, so that a target fixed meanwhile (a file
// made writable again, a folder made anew) gets its copy and no question. The copies
// prepared ahead also take room on the disk that one worker would not have taken yet: a
// copy that failed for want of room is made again alone (the workers wait, and every copy
// prepared ahead is dropped and prepared anew after it), so that it fails only where it
// fails for one worker.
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

    // Whether the run went to its end; the copies that failed are added to `failed`.
    bool run(FolderFailures &failed)
    {
        for (qsizetype copy = 0; copy < m_copies; ++copy) {
            std::optional<Attempt> attempt = commit(copy);
            platform::MaybeFailure failure = attempt ? attempt->failure : std::nullopt;
            if (failure && !failure->cancelled() && failure->shortOfRoom())
                failure = makeAlone(copy);
            else if (failure && !failure->cancelled() && attempt->prepareFailed)
                failure = makeAgain(copy);
            // Cancelled: dropped by discardPreparedCopies, the run is being stopped.
            if (!attempt || (failure && (failure->cancelled() || !goOnAfterFailure(nameOf(copy), folderOf(copy))))) {
                discardAll();
                m_workers.finish();
                return false;
            }
            if (failure)
                failed.add(folderOf(copy), *failure);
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
        platform::MaybeFailure failure;                 // why it failed
    };

    // A copy at its turn: whether it is in place, and whether its preparing failed.
    struct Attempt {
        platform::MaybeFailure failure;
        bool prepareFailed = false;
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
            platform::Outcome<platform::PreparedCopy> prepared = platform::prepareCopy(
                JOIN_PATH(m_sourceFolder, nameOf(copy)), JOIN_PATH(folderOf(copy), nameOf(copy)), nullptr, m_spared);
            Slot slot{true, std::nullopt, std::nullopt};
            if (prepared)
                slot.prepared = std::move(prepared).value();
            else
                slot.failure = prepared.failure();
            lock.lock();
            slotOf(copy) = std::move(slot);
            --m_inHand;
            m_prepared.notify_all();
        }
    }

    // Waits for `copy` to be prepared and puts it in place; nothing when the run is to stop
    // first.
    std::optional<Attempt> commit(qsizetype copy)
    {
        Slot slot;
        {
            std::unique_lock lock(m_mutex);
            // The stop is only asked for, never announced: it is looked at every
            // kStopLookedAt, so that copies being prepared are dropped at once, not once the
            // copy waited for is complete (a large file on a slow share takes many seconds).
            while (!m_prepared.wait_for(lock, kStopLookedAt,
                                        [&] { return slotOf(copy).ready || m_stopping || m_progress.stopRequested(); })) {
            }
            if (!slotOf(copy).ready || m_progress.stopRequested())
                return std::nullopt;
            slot = std::exchange(slotOf(copy), Slot());
        }
        if (slot.prepared)
            return Attempt{platform::commitCopy(std::move(*slot.prepared)), false};
        return Attempt{slot.failure, true};
    }

    // Makes `copy` once more at its turn, beside the copies being prepared ahead.
    platform::MaybeFailure makeAgain(qsizetype copy) const
    {
        return platform::copyFileReplacing(JOIN_PATH(m_sourceFolder, nameOf(copy)),
                                           JOIN_PATH(folderOf(copy), nameOf(copy)), m_spared);
    }

    // Makes `copy` as one worker makes it: once no copy is being prepared, every copy
    // prepared ahead is dropped, and the workers prepare them anew after this one.
    platform::MaybeFailure makeAlone(qsizetype copy)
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
        platform::MaybeFailure failure = makeAgain(copy);
        {
            const std::lock_guard lock(m_mutex);
            m_paused = false;
        }
        m_windowMoved.notify_all();
        return failure;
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

CopyOutcome copyIntoStudentFolders(const QString &sourceFolder, const QStringList &names, const QStringList &folders,
                                   RunProgress &progress, int workers)
{
    CopyOutcome outcome;
    const qsizetype copies = names.size() * folders.size();
    workers = int(std::min<qsizetype>(run::workersWithinDescriptors(workers, kDescriptorsPerCopy), copies));
    const platform::SparedFolders spared = sparedFolders();
    std::optional<bool> completed;
    if (workers > 1) {
        ConcurrentCopy concurrent(sourceFolder, names, folders, spared, progress, workers);
        if (concurrent.start(workers) > 0)
            completed = concurrent.run(outcome.failed);
    }
    // One worker, or no thread to be had: the copies are made here, one after the other.
    if (!completed)
        completed = copyOneAfterTheOther(sourceFolder, names, folders, spared, progress, outcome.failed);
    tellOfHiddenFilesLeft();
    outcome.completed = *completed;
    return outcome;
}

} // namespace actions

bool COPY_SELECTED_TO(const QString &sourceFolder, const QStringList &names, const QString &folder)
{
    actions::UnwatchedProgress progress;
    return actions::copyIntoStudentFolders(sourceFolder, names, {folder}, progress).completed;
}

namespace actions {

namespace {

// The closing message of a copy run that went to its end with files selected: text 1503
// only when every copy was made and every student folder found.
QString copiedMessage(const FolderFailures &failed, qsizetype copies, const platform::MaybeFailure &listingFailure)
{
    if (failed.count == 0 && !listingFailure)
        return GET_TEXT(1503);
    QStringList parts;
    if (failed.count > 0) {
        QString counted = GET_TEXT(1540);
        counted.replace(QStringLiteral("%1"), QString::number(failed.count));
        counted.replace(QStringLiteral("%2"), QString::number(copies));
        parts << counted + u'\r' + folderList(failed);
    }
    if (listingFailure)
        parts << GET_TEXT(1542) + u'\r' + failureLine(TARGET_PATH, *listingFailure);
    return parts.join(u'\r');
}

} // namespace

void copyToStudentFolders(const QString &sourceFolder, const QStringList &names)
{
    CopyOutcome copied;
    StudentFolderList students;
    const RunOutcome outcome = runOverStudentFolders([&](FolderProgress &progress) {
        students = listStudentFolders();
        progress.setFolderCount(students.folders.size());
        copied = copyIntoStudentFolders(sourceFolder, names, students.folders, progress);
    });
    if (outcome.end == RunEnd::Cancelled)
        MSG_BOX(cancelledMessage(outcome), util::kProgramCaption, MB_OK);
    if (outcome.end != RunEnd::Completed || !copied.completed)
        return;
    // Nothing selected is told first: without files there was nothing to copy anywhere.
    QString message;
    if (names.isEmpty())
        message = GET_TEXT(1504);
    else if (students.outcome != StudentFolderSearch::Found)
        message = noStudentFolderMessage(students.outcome);
    else
        message = copiedMessage(copied.failed, names.size() * students.folders.size(), students.listingFailure);
    MSG_BOX(message, util::kProgramCaption, MB_OK);
}

} // namespace actions
