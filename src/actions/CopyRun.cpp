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

// The copies of a run, numbered in the order one worker makes them: copy `i` is name
// `i % names` into folder `i / names`. The workers take the copies in that order and
// prepare them, and put a prepared copy in place as soon as every copy from the ordered
// point up to it is prepared or in place: copies of different student folders go in
// place at once. The calling thread follows the order, asks after each failure, tells
// the progress, and looks at the stop while it waits; it makes no copy itself, so that
// every copy, the ones made again at their turn included, stops at its next piece when
// the run is to stop. A copy is begun only while it lies fewer than `window` copies after
// the ordered point. When the run is to stop, or a worker failed, no copy is begun or put
// in place any more, and what was prepared is removed.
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
        , m_window(workers == 1 ? 1 : 2 * workers)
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
            const std::optional<platform::MaybeFailure> failure = settle(copy);
            // Cancelled: dropped by discardPreparedCopies, the run is being stopped.
            if (!failure
                || (*failure && ((*failure)->cancelled() || !goOnAfterFailure(nameOf(copy), folderOf(copy))))) {
                discardAll();
                finishFoldersInPlace(copy);
                m_slots.clear();
                m_workers.finish();
                return false;
            }
            if (*failure)
                failed.add(folderOf(copy), **failure);
            if ((copy + 1) % m_names.size() == 0)
                m_progress.finished(folderOf(copy));
            {
                const std::lock_guard lock(m_mutex);
                slotOf(copy) = Slot();
                ++m_orderedPoint;
            }
            m_changed.notify_all();
        }
        // The workers wait for copies handed back after a copy made alone until told to end.
        stopWorking();
        m_workers.finish();
        return true;
    }

private:
    enum class State { Waiting, Preparing, Prepared, Committing, InPlace, Failed };

    struct Slot {
        State state = State::Waiting;
        std::optional<platform::PreparedCopy> prepared; // while Prepared
        platform::MaybeFailure failure;                 // why it Failed
        bool prepareFailed = false;
    };

    // What a worker does next: prepare a copy, or put a prepared one in place.
    struct Job {
        qsizetype copy = -1;
        bool commit = false;
    };

    const QString &nameOf(qsizetype copy) const { return m_names.at(copy % m_names.size()); }
    const QString &folderOf(qsizetype copy) const { return m_folders.at(copy / m_names.size()); }
    Slot &slotOf(qsizetype copy) { return m_slots[size_t(copy % m_window)]; }

    // The first prepared copy that may be put in place (every copy from the ordered point
    // up to it is prepared or in place), else the first copy of the window not yet begun.
    // While a copy is made alone, that copy only.
    std::optional<Job> nextJob()
    {
        const qsizetype end = m_alone ? m_orderedPoint + 1 : std::min(m_copies, m_orderedPoint + m_window);
        for (qsizetype copy = m_orderedPoint; copy < end; ++copy) {
            const State state = slotOf(copy).state;
            if (state == State::Prepared)
                return Job{copy, true};
            if (state != State::Committing && state != State::InPlace)
                break;
        }
        for (qsizetype copy = m_orderedPoint; copy < end; ++copy) {
            if (slotOf(copy).state == State::Waiting)
                return Job{copy, false};
        }
        return std::nullopt;
    }

    void work()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            std::optional<Job> job;
            m_changed.wait(lock, [&] { return m_stopping || (job = nextJob()); });
            if (m_stopping || m_progress.stopRequested())
                return;
            Slot &slot = slotOf(job->copy);
            ++m_inHand;
            if (job->commit) {
                slot.state = State::Committing;
                platform::PreparedCopy prepared = std::move(*std::exchange(slot.prepared, std::nullopt));
                lock.unlock();
                platform::MaybeFailure failure = platform::commitCopy(std::move(prepared));
                lock.lock();
                slot.state = failure ? State::Failed : State::InPlace;
                slot.failure = std::move(failure);
            } else {
                slot.state = State::Preparing;
                const qsizetype folder = job->copy / m_names.size();
                // A copy prepared anew after a drop belongs to a folder already begun.
                const bool folderBegun = folder == m_foldersBegun;
                if (folderBegun)
                    ++m_foldersBegun;
                lock.unlock();
                if (folderBegun)
                    m_progress.working(folderOf(job->copy));
                platform::Outcome<platform::PreparedCopy> prepared =
                    platform::prepareCopy(JOIN_PATH(m_sourceFolder, nameOf(job->copy)),
                                          JOIN_PATH(folderOf(job->copy), nameOf(job->copy)), nullptr, m_spared);
                lock.lock();
                if (prepared) {
                    slot.state = State::Prepared;
                    slot.prepared = std::move(prepared).value();
                } else {
                    slot.state = State::Failed;
                    slot.failure = prepared.failure();
                    slot.prepareFailed = true;
                }
            }
            --m_inHand;
            m_changed.notify_all();
        }
    }

    // Waits for `copy` to be in place or to have failed for good; why it failed, or nothing
    // when the run is to stop first. A copy whose preparing failed is made again once, one
    // that failed for want of room alone.
    std::optional<platform::MaybeFailure> settle(qsizetype copy)
    {
        std::unique_lock lock(m_mutex);
        bool madeAgain = false;
        for (;;) {
            if (!awaitSettled(lock, [&] {
                    const State state = slotOf(copy).state;
                    return state == State::InPlace || state == State::Failed;
                }))
                return std::nullopt;
            Slot &slot = slotOf(copy);
            const platform::MaybeFailure &failure = slot.failure;
            if (madeAgain || !failure || failure->cancelled() || (!failure->shortOfRoom() && !slot.prepareFailed)) {
                if (std::exchange(m_alone, false))
                    m_changed.notify_all();
                return failure;
            }
            madeAgain = true;
            if (failure->shortOfRoom() && !makeAlone(lock, copy))
                return std::nullopt;
            slotOf(copy) = Slot();
            m_changed.notify_all();
        }
    }

    // Waits until `done` holds; false when the run is to stop first. The stop is only asked
    // for, never announced: it is looked at every kStopLookedAt, so that copies being
    // prepared are dropped at once, not once the copy waited for is complete (a large file
    // on a slow share takes many seconds).
    template <typename Done>
    bool awaitSettled(std::unique_lock<std::mutex> &lock, Done done)
    {
        while (!m_changed.wait_for(lock, kStopLookedAt,
                                   [&] { return done() || m_stopping || m_progress.stopRequested(); })) {
        }
        return !m_stopping && !m_progress.stopRequested();
    }

    // Makes ready to make `copy` as one worker makes it: once no copy is being prepared or
    // put in place, every copy prepared ahead and not yet in place is dropped, to be
    // prepared anew after this one, which the workers make alone. False when the run is to
    // stop first.
    bool makeAlone(std::unique_lock<std::mutex> &lock, qsizetype copy)
    {
        m_alone = true;
        if (!awaitSettled(lock, [this] { return m_inHand == 0; }))
            return false;
        std::vector<std::optional<platform::PreparedCopy>> ahead;
        for (qsizetype later = copy + 1; later < std::min(m_copies, m_orderedPoint + m_window); ++later) {
            Slot &slot = slotOf(later);
            if (slot.state != State::InPlace)
                ahead.push_back(std::move(std::exchange(slot, Slot()).prepared));
        }
        lock.unlock();
        ahead.clear();
        lock.lock();
        return true;
    }

    // Once the run is over, or after a worker failed: the workers end and the calling
    // thread waits no longer.
    void stopWorking()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_changed.notify_all();
    }

    void stopWorkers()
    {
        stopWorking();
        m_workers.wait();
    }

    // Removes every copy prepared so far; a copy being prepared stops at its next piece,
    // and one being put in place is waited for or dropped. No copy is begun after this.
    void discardAll()
    {
        stopWorking();
        platform::discardPreparedCopies();
        m_workers.wait();
    }

    // Once the run has ended early, at `copy`: the copies from there on that are in place
    // all the same (put in place ahead, or under way when the run ended) finish their
    // folders, as far as they follow each other in the order.
    void finishFoldersInPlace(qsizetype copy)
    {
        const qsizetype end = std::min(m_copies, m_orderedPoint + m_window);
        for (; copy < end && slotOf(copy).state == State::InPlace; ++copy) {
            if ((copy + 1) % m_names.size() == 0)
                m_progress.finished(folderOf(copy));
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
    std::condition_variable m_changed; // a copy was prepared, put in place or settled, or the run ends
    std::vector<Slot> m_slots;         // copy i in slot i % window
    qsizetype m_orderedPoint = 0;      // the next copy to be settled in order
    qsizetype m_inHand = 0;            // copies being prepared or put in place
    qsizetype m_foldersBegun = 0;      // told to the progress
    bool m_alone = false;              // while the copy at the ordered point is made alone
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
    if (workers > 0) {
        ConcurrentCopy concurrent(sourceFolder, names, folders, spared, progress, workers);
        if (concurrent.start(workers) > 0)
            completed = concurrent.run(outcome.failed);
    }
    // No copy to make, or no thread to be had: the copies are made here, one after the other.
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
