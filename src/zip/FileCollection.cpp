// SPDX-License-Identifier: GPL-3.0-or-later
#include "zip/FileCollection.h"

#include "platform/FaultInjection.h"
#include "platform/FolderNesting.h"
#include "platform/FolderSearch.h"
#include "platform/NativeName.h"
#include "platform/Wildcard.h"
#include "run/Workers.h"
#include "util/JOIN_PATH.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <vector>

using namespace Qt::StringLiterals;

namespace archiver {

namespace {

using Held = std::shared_ptr<const platform::HeldFolder>;

// A folder still to be walked.
struct PendingFolder {
    quint32 base;                // the folder its files are read again from (Collection::bases)
    Held held;                   // `base` held open while its folders are walked; nothing: open it first
    QString path;                // where it is, as the teacher knows it
    qsizetype belowFrom;         // where in `path` its path below `base` begins
    std::optional<platform::EntryStatus> seen; // as listed; nothing for `base` itself
    QString prefix;              // its path below the pattern's folder, with "/" at the end
    quint32 folder;              // the student's folder that holds it (see CollectedFile)
};

// Where the part below a folder begins in a path joined to `folderPath`.
qsizetype belowOffset(const QString &folderPath) { return JOIN_PATH(folderPath, u"x"_s).size() - 1; }

bool isSame(const platform::EntryStatus &one, const platform::EntryStatus &other)
{
    return one.kind == other.kind && one.device == other.device && one.inode == other.inode;
}

// What one walk gathers: the files in the order found, and what could not be read.
struct Found {
    FoundFiles files;
    QStringList unreadable;
};

// How many student folders are walked at once: a file server answers several requests at
// a time, as clearing the student folders finds.
constexpr qsizetype kWalkers = 8;
constexpr auto kProgressInterval = std::chrono::milliseconds(50);

class Collector {
public:
    Collector(const ZipRequest &request, const std::function<bool(qsizetype)> &goOn)
        : m_recurse(request.recurse)
        , m_archive(platform::entryStatus(request.archive))
        , m_goOn(goOn)
    {
    }

    // The pattern's folder is listed first; then the student folders in it are walked,
    // several at once, each depth first, one folder at a time, so that no more than one
    // folder is being listed per walker however deep the tree goes. The pattern's folder
    // stays open for the run; a linked student folder only while it is walked.
    bool addPattern(const QString &pattern)
    {
        const platform::SplitPattern split = platform::splitPattern(pattern);
        std::optional<platform::HeldFolder> room = platform::HeldFolder::open(split.folder);
        if (!room) {
            m_collection.unreadableFolder = split.folder;
            return false;
        }
        m_room = std::make_shared<const platform::HeldFolder>(std::move(*room));
        m_wildcard = split.wildcard;
        m_roomPath = split.folder;
        if (!goOn())
            return false;
        const quint32 roomBase = addBase(QString());
        const quint32 roomFolder = addFolderName(split.folder);
        Found top;
        QList<PendingFolder> studentFolders;
        if (!addFolder({roomBase, m_room, split.folder, belowOffset(split.folder), {}, QString(), roomFolder}, top,
                       studentFolders)) {
            m_collection.unreadableFolder = split.folder;
            return false;
        }
        merge(std::move(top));
        if (!goOn())
            return false;
        std::vector<Found> parts = walkAll(studentFolders);
        if (m_collection.cancelled)
            return false;
        for (Found &part : parts)
            merge(std::move(part));
        return true;
    }

    Collection take() { return std::move(m_collection); }

private:
    bool goOn()
    {
        if (m_goOn(m_collection.found.size() + m_found))
            return true;
        m_collection.cancelled = true;
        return false;
    }

    // Walks the folders on worker threads; this thread meanwhile reports how many files
    // were found and passes a Cancel on to the workers. Where no worker can be started,
    // this thread walks them itself and reports between folders.
    std::vector<Found> walkAll(const QList<PendingFolder> &folders)
    {
        std::vector<Found> parts(size_t(folders.size()));
        std::atomic<qsizetype> next = 0;
        const auto walkTheRest = [&](bool reporting) {
            for (qsizetype i; !m_stop && (i = next++) < folders.size();)
                walk(folders.at(i), parts[size_t(i)], reporting);
        };
        run::Workers walkers([&] { walkTheRest(false); }, [this] { m_stop = true; });
        if (walkers.start(int(qMin(kWalkers, folders.size()))) > 0)
            walkers.finishWatching(kProgressInterval, [this] { reportFound(); });
        else
            walkTheRest(true);
        return parts;
    }

    // Tells how many files were found, and stops the walk when the run is to stop.
    void reportFound()
    {
        m_lastReport = std::chrono::steady_clock::now();
        if (!m_stop && !goOn())
            m_stop = true;
    }

    // Walks `start` and every folder below it depth first, in the order listed; with
    // `reporting`, tells how many files were found now and then.
    void walk(const PendingFolder &start, Found &found, bool reporting)
    {
        QList<PendingFolder> pending{start};
        while (!pending.isEmpty() && !m_stop) {
            const PendingFolder folder = pending.takeLast();
            const qsizetype firstFound = pending.size();
            if (!addFolder(folder, found, pending))
                found.unreadable.append(folder.path);
            std::reverse(pending.begin() + firstFound, pending.end());
            if (reporting && std::chrono::steady_clock::now() - m_lastReport >= kProgressInterval)
                reportFound();
        }
    }

    void merge(Found &&found)
    {
        m_found -= found.files.size();
        m_collection.found.append(std::move(found.files));
        m_collection.unreadable += found.unreadable;
    }

    // Bases and folder names are added only while no walker runs.
    quint32 addBase(const QString &link)
    {
        m_collection.bases.push_back({m_roomPath, m_room, link, {}});
        return quint32(m_collection.bases.size() - 1);
    }

    quint32 addFolderName(const QString &folder)
    {
        m_collection.folders.append(folder);
        return quint32(m_collection.folders.size() - 1);
    }

    bool addFolder(const PendingFolder &pending, Found &found, QList<PendingFolder> &toWalk)
    {
        if (platform::injectedFault(platform::FileStep::ListFolder, pending.path) != 0)
            return false;
        if (!pending.held)
            return addLinkedStudentFolder(pending, found, toWalk);
        if (!pending.seen)
            return addListed(pending.held, *pending.held, pending, found, toWalk);
        const auto opened = pending.held->folder(pending.path.mid(pending.belowFrom), *pending.seen);
        return opened && addListed(pending.held, *opened, pending, found, toWalk);
    }

    bool addListed(const Held &held, const platform::HeldFolder &folder, const PendingFolder &pending, Found &found,
                   QList<PendingFolder> &toWalk)
    {
        const bool atTop = pending.prefix.isEmpty() && base(pending).link.isEmpty();
        const platform::MaybeFailure listed = folder.list([&](const platform::ListedEntry &entry) {
            if (platform::isHiddenName(entry.name))
                return;
            const QString path = JOIN_PATH(pending.path, entry.name);
            switch (entry.status.kind) {
            case platform::EntryKind::Folder:
                if (m_recurse)
                    toWalk.append({pending.base, held, path, pending.belowFrom, entry.status,
                                   pending.prefix + entry.name + u'/', atTop ? addFolderName(path) : pending.folder});
                break;
            case platform::EntryKind::Link:
                // Opened when its turn comes, so that one linked folder is open at a time.
                if (atTop && m_recurse)
                    toWalk.append({addBase(entry.name), nullptr, path, belowOffset(path), {}, entry.name + u'/',
                                   addFolderName(path)});
                break;
            case platform::EntryKind::PlainFile:
                if (!isArchive(entry.status) && platform::matchesWildcard(m_wildcard, entry.name))
                    addReadable(folder, entry, pending, path, found);
                break;
            case platform::EntryKind::Other:
                break;
            }
        }, [&](const platform::Failure &entry) { found.unreadable.append(JOIN_PATH(pending.path, entry.path)); });
        // A listing that broke off fails the folder, in its place, after what it did list.
        return !listed && platform::injectedFault(platform::FileStep::ReadFolder, pending.path) == 0;
    }

    // A student folder kept elsewhere, as clearing and copying take it: a link in the
    // pattern's folder to a folder that does not hold the pattern's folder. A link to
    // anything else but a folder is passed over, as links below are; a linked folder
    // that cannot be opened is named.
    bool addLinkedStudentFolder(const PendingFolder &pending, Found &found, QList<PendingFolder> &toWalk)
    {
        FileBase &linkBase = m_collection.bases[pending.base];
        platform::Outcome<platform::HeldFolder> linked = m_room->linkedFolder(linkBase.link);
        if (!linked)
            return linked.failure().notAFolder();
        // Judged by the folder now held open, so that the link cannot be changed in between.
        if (platform::folderHolds(linked->location(), m_room->location()))
            return true;
        // This walker alone looks at this base.
        linkBase.linked = linked->status();
        PendingFolder opened = pending;
        opened.held = std::make_shared<const platform::HeldFolder>(std::move(*linked));
        return addListed(opened.held, *opened.held, opened, found, toWalk);
    }

    bool isArchive(const platform::EntryStatus &status) const
    {
        return m_archive && m_archive->device == status.device && m_archive->inode == status.inode;
    }

    const FileBase &base(const PendingFolder &pending) const { return m_collection.bases[pending.base]; }

    void addReadable(const platform::HeldFolder &folder, const platform::ListedEntry &entry,
                     const PendingFolder &pending, const QString &path, Found &found)
    {
        // A file saved again since the listing (a new file under its name) is readable too:
        // it is read as it stands when the archive is written.
        if (!folder.file(entry.name, entry.status) && !folder.file(entry.name)) {
            found.unreadable.append(path);
            return;
        }
        found.files.append({entry.status.device, entry.status.inode, entry.size, pending.base, pending.folder},
                           entry.modified, platform::toNativeName(pending.prefix + entry.name));
        ++m_found;
    }

    const bool m_recurse;
    const std::optional<platform::EntryStatus> m_archive;
    const std::function<bool(qsizetype)> &m_goOn;
    Held m_room;
    QString m_roomPath;
    QString m_wildcard;
    Collection m_collection;
    std::atomic<qsizetype> m_found = 0; // by the walkers, not yet merged
    std::atomic<bool> m_stop = false;
    std::chrono::steady_clock::time_point m_lastReport; // by the thread that reports
};

} // namespace

Collection collectFiles(const ZipRequest &request, const std::function<bool(qsizetype found)> &goOn)
{
    Collector collector(request, goOn);
    for (const QString &pattern : request.patterns) {
        if (!collector.addPattern(pattern))
            break;
    }
    return collector.take();
}

std::optional<platform::HeldFolder> FileBase::reopen() const
{
    platform::Outcome<platform::HeldFolder> folder = room->linkedFolder(link);
    if (!folder || !isSame(folder->status(), linked))
        return std::nullopt;
    return std::move(folder).value();
}

qsizetype FileBase::belowFrom() const { return link.isEmpty() ? 0 : platform::toNativeName(link).size() + 1; }

} // namespace archiver
