// SPDX-License-Identifier: GPL-3.0-or-later
#include "zip/HandBack.h"

#include "platform/RoomWriter.h"
#include "platform/Wildcard.h"
#include "zip/ZipTexts.h"

#include "run/Workers.h"

#include <QScopeGuard>
#include <QSet>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>

using namespace Qt::StringLiterals;

namespace archiver {

namespace {

// However many entries are not handed back, the message names this many.
constexpr qsizetype kNamedAtMost = 20;
// Entries up to this size are read whole and written by the workers.
constexpr std::int64_t kReadWhole = std::int64_t(1) << 20;
// As many workers as the collecting's walk has; each holds the folders of its way open.
constexpr int kWorkers = 8;
constexpr int kDescriptorsEach = 36;
// A collected entry keeps its file's time to the old two-second steps of the format: a
// file in the room newer by less than that is the very file that was collected.
constexpr std::int64_t kEntryTimeStep = 2;

QString refusalText(EntryRefusal refusal)
{
    switch (refusal) {
    case EntryRefusal::Outside:
        return ZipText::tr("its name leads outside the room");
    case EntryRefusal::Link:
        return ZipText::tr("it is a symbolic link");
    case EntryRefusal::Encrypted:
        return ZipText::tr("it is encrypted");
    case EntryRefusal::Bomb:
        return ZipText::tr("it would inflate beyond any sane size");
    case EntryRefusal::Folder:
    case EntryRefusal::None:
        break;
    }
    return QString();
}

QString failureText(const platform::Failure &failure, bool damaged)
{
    if (damaged)
        return ZipText::tr("it is damaged in the archive");
    switch (failure.cause()) {
    case platform::FailureCause::DiskFull:
    case platform::FailureCause::QuotaExceeded:
        return ZipText::tr("it does not fit the free space");
    case platform::FailureCause::LinkNotFollowed:
        return ZipText::tr("the way there leads through a link that is not followed");
    default:
        return failure.systemText();
    }
}

// What went back and what did not, told by every worker; the entries not handed back are
// named in the archive's order, whichever worker met them first.
class Tally {
public:
    explicit Tally(HandBackResult &result) : m_result(result) {}

    void notHandedBack(const HandBackEntry &entry, const QString &why)
    {
        const std::lock_guard lock(m_mutex);
        ++m_result.notHandedBack;
        m_named.emplace(entry.index, u"%1: %2"_s.arg(entry.name, why));
        if (qsizetype(m_named.size()) > kNamedAtMost)
            m_named.erase(std::prev(m_named.end()));
    }

    void handedBack(const HandBackEntry &entry)
    {
        const std::lock_guard lock(m_mutex);
        ++m_result.handedBack;
        m_folders.insert(entry.name.section(u'/', 0, 0));
    }

    // Called once every worker has ended.
    void close()
    {
        m_result.studentFolders = m_folders.size();
        for (const auto &[index, line] : m_named)
            m_result.named.append(line);
    }

private:
    std::mutex m_mutex;
    HandBackResult &m_result;
    QSet<QString> m_folders; // as many as the room has student folders
    std::map<std::uint64_t, QString> m_named; // the first kNamedAtMost by entry
};

// Tells how the writing of `entry` ended.
void tell(Tally &tally, const HandBackEntry &entry, const platform::Outcome<platform::Placed> &placed, bool damaged)
{
    if (!placed) {
        tally.notHandedBack(entry, failureText(placed.failure(), damaged));
        return;
    }
    switch (placed.value()) {
    case platform::Placed::Written:
        tally.handedBack(entry);
        break;
    case platform::Placed::KeptNewer:
        tally.notHandedBack(entry, ZipText::tr("the file in the room was changed after the collection"));
        break;
    case platform::Placed::KeptReadOnly:
        tally.notHandedBack(entry, ZipText::tr("the file in the room is read-only"));
        break;
    case platform::Placed::NoStudentFolder:
        tally.notHandedBack(entry, entry.name.contains(u'/')
                                       ? ZipText::tr("the room has no student folder %1").arg(entry.name.section(u'/', 0, 0))
                                       : ZipText::tr("it lies in no student folder"));
        break;
    }
}

// An entry read whole, waiting for a worker to write it.
struct ReadEntry {
    HandBackEntry entry;
    platform::FileFromData file;
    QByteArray data;
};

// The entries read and not yet written: a few megabytes at most, however large the
// archive, so that reading and writing overlap without filling the memory.
class Queue {
public:
    // False when the run stopped while it waited for room.
    bool push(ReadEntry entry, const std::function<bool()> &stopped)
    {
        std::unique_lock lock(m_mutex);
        while (!m_entries.empty() && (m_bytes + entry.data.size() > kQueuedBytes || m_entries.size() >= kQueuedEntries)) {
            if (stopped())
                return false;
            m_taken.wait_for(lock, kLookAgain);
        }
        m_bytes += entry.data.size();
        m_inFlight.insert(entry.entry.name);
        m_entries.push_back(std::move(entry));
        m_ready.notify_one();
        return true;
    }

    // The next entry for a worker, or nothing once the reading is over.
    std::optional<ReadEntry> pop()
    {
        std::unique_lock lock(m_mutex);
        m_ready.wait(lock, [this] { return !m_entries.empty() || m_closed; });
        if (m_entries.empty())
            return std::nullopt;
        ReadEntry entry = std::move(m_entries.front());
        m_entries.pop_front();
        m_bytes -= entry.data.size();
        ++m_busy;
        return entry;
    }

    // A worker is done with `entry`, the one it took last.
    void done(const HandBackEntry &entry)
    {
        const std::lock_guard lock(m_mutex);
        --m_busy;
        m_inFlight.erase(m_inFlight.find(entry.name));
        m_taken.notify_all();
    }

    // Whether an entry of that name is handed over and not yet written.
    bool holds(const QString &name)
    {
        const std::lock_guard lock(m_mutex);
        return m_inFlight.contains(name);
    }

    // Waits until every entry handed over is written: a large file goes back alone.
    void drain()
    {
        std::unique_lock lock(m_mutex);
        m_taken.wait(lock, [this] { return m_entries.empty() && m_busy == 0; });
    }

    void close()
    {
        const std::lock_guard lock(m_mutex);
        m_closed = true;
        m_ready.notify_all();
    }

private:
    static constexpr qsizetype kQueuedBytes = qsizetype(16) << 20;
    static constexpr size_t kQueuedEntries = 1024;
    static constexpr std::chrono::milliseconds kLookAgain{50};

    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::condition_variable m_taken;
    std::deque<ReadEntry> m_entries;
    // The names of the entries handed over and not yet written: no more than the queue
    // and the workers hold.
    std::multiset<QString> m_inFlight;
    qsizetype m_bytes = 0;
    int m_busy = 0; // entries being written
    bool m_closed = false;
};

// A reader of data in memory, a piece at a time, that fails once the run is to stop.
platform::DataReader readerOf(const QByteArray &data, const std::function<bool()> &stopped)
{
    return [&data, &stopped, at = qsizetype(0)](char *buffer, std::int64_t size) mutable -> std::int64_t {
        if (stopped())
            return -1;
        const qsizetype piece = qMin(qsizetype(size), data.size() - at);
        std::memcpy(buffer, data.constData() + at, size_t(piece));
        at += piece;
        return piece;
    };
}

// The whole data of a small entry; nothing when they are damaged.
std::optional<QByteArray> readWhole(const HandBackArchive::Reader &read, std::int64_t size)
{
    QByteArray data(qsizetype(size) + 1, Qt::Uninitialized); // one more: the end is seen at once
    qsizetype at = 0;
    for (;;) {
        const std::int64_t got = read(data.data() + at, data.size() - at);
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        at += qsizetype(got);
        if (at == data.size())
            return std::nullopt; // more than declared; the reader says so too
    }
    data.truncate(at);
    return data;
}

} // namespace

bool matchesPatterns(const QStringList &patterns, const QString &name)
{
    if (patterns.isEmpty())
        return true;
    for (const QString &pattern : patterns) {
        if (platform::matchesWildcard(pattern, name))
            return true;
    }
    return false;
}

HandBackResult handBack(const HandBackRequest &request, const QString &room, const EntryChoice &chosen,
                        const std::function<void(double done)> &onProgress, const std::function<bool()> &cancelled)
{
    HandBackResult result;
    QString error;
    const std::optional<HandBackArchive> archive = HandBackArchive::open(request.archive, error);
    if (!archive) {
        result.error = ZipText::tr("The archive %1 cannot be read: %2").arg(request.archive, error);
        return result;
    }
    platform::Outcome<platform::RoomWriter> writer = platform::RoomWriter::open(room);
    if (!writer) {
        result.error = ZipText::tr("The folder %1 cannot be opened: %2").arg(room, writer.failure().systemText());
        return result;
    }

    // The archive is read on this thread, and small entries are written by workers side by
    // side: on a share each file costs round trips that then overlap. A large entry is
    // written here, streamed, once the workers have written everything before it.
    Tally tally(result);
    Queue queue;
    std::atomic_bool stop = false;
    const std::function<bool()> stopped = [&] {
        if (!stop && cancelled())
            stop = true;
        return stop.load();
    };
    run::Workers workers(
        [&] {
            std::optional<platform::Outcome<platform::RoomWriter>> own;
            while (std::optional<ReadEntry> next = queue.pop()) {
                const auto done = qScopeGuard([&] { queue.done(next->entry); });
                if (stopped())
                    continue;
                if (!own)
                    own.emplace(platform::RoomWriter::open(room));
                if (!*own) {
                    tally.notHandedBack(next->entry, own->failure().systemText());
                    continue;
                }
                const platform::Outcome<platform::Placed> placed =
                    own->value().write(next->file, readerOf(next->data, stopped), &stop);
                if (!stop)
                    tell(tally, next->entry, placed, false);
            }
        },
        [&] {
            stop = true;
            queue.close();
        });
    if (workers.start(run::workersWithinDescriptors(kWorkers, kDescriptorsEach)) == 0)
        workers.runHere();

    const std::uint64_t count = archive->count();
    for (std::uint64_t index = 0; index < count && !stopped(); ++index) {
        onProgress(double(index) / double(count));
        const HandBackEntry entry = archive->entry(index);
        if (entry.refusal == EntryRefusal::Folder || !chosen(entry))
            continue;
        if (entry.refusal != EntryRefusal::None) {
            tally.notHandedBack(entry, refusalText(entry.refusal));
            continue;
        }
        platform::FileFromData file{entry.name, entry.size, entry.mode, entry.modified};
        if (!request.replaceNewer)
            file.keepIfModifiedAfter = entry.modified + kEntryTimeStep;
        const std::optional<HandBackArchive::Reader> read = archive->reader(entry);
        if (!read) {
            tally.notHandedBack(entry, ZipText::tr("it is damaged in the archive"));
            continue;
        }
        // A name the archive holds twice goes back as its later entry has it, as if the
        // entries were written one after the other: an earlier entry of the name still
        // being written is waited for. Only the names in flight are kept, so that the
        // memory stays the same however many entries the archive has.
        if (queue.holds(entry.name))
            queue.drain();
        if (entry.size <= kReadWhole) {
            std::optional<QByteArray> data = readWhole(*read, entry.size);
            if (!data)
                tally.notHandedBack(entry, ZipText::tr("it is damaged in the archive"));
            else if (!queue.push({entry, file, std::move(*data)}, stopped))
                break;
            continue;
        }
        queue.drain();
        bool damaged = false;
        const platform::DataReader reading = [&](char *buffer, std::int64_t size) -> std::int64_t {
            if (stopped())
                return -1;
            const std::int64_t got = (*read)(buffer, size);
            damaged = got < 0;
            return got;
        };
        const platform::Outcome<platform::Placed> placed = writer->write(file, reading, &stop);
        if (!stop)
            tell(tally, entry, placed, damaged);
    }
    queue.close();
    workers.finish();
    tally.close();
    result.cancelled = stop;
    if (!stop)
        onProgress(1);
    return result;
}

} // namespace archiver
