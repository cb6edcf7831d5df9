// SPDX-License-Identifier: GPL-3.0-or-later
#include "zip/FileCollection.h"

#include "platform/FaultInjection.h"
#include "platform/FolderNesting.h"
#include "platform/FolderSearch.h"
#include "platform/Wildcard.h"
#include "util/JOIN_PATH.h"
#include "zip/EntryName.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cerrno>

using namespace Qt::StringLiterals;

namespace {

using Base = std::shared_ptr<const FileBase>;
using Held = std::shared_ptr<const platform::HeldFolder>;

// A folder still to be walked.
struct PendingFolder {
    Base base;                   // the folder its files are read again from
    Held held;                   // `base` held open while its folders are walked; nothing: open it first
    QString path;                // where it is, as the teacher knows it
    qsizetype belowFrom;         // where in `path` its path below `base` begins
    std::optional<platform::EntryStatus> seen; // as listed; nothing for `base` itself
    QString prefix;              // its path below the pattern's folder, with "/" at the end
    QString folder;              // the student's folder that holds it (see CollectedFile)
};

// Where the part below a folder begins in a path joined to `folderPath`.
qsizetype belowOffset(const QString &folderPath) { return JOIN_PATH(folderPath, u"x"_s).size() - 1; }

bool isSame(const platform::EntryStatus &one, const platform::EntryStatus &other)
{
    return one.kind == other.kind && one.device == other.device && one.inode == other.inode;
}

class Collector {
public:
    Collector(const ZipRequest &request, const std::function<bool(qsizetype)> &goOn)
        : m_recurse(request.recurse)
        , m_archive(platform::entryStatus(request.archive))
        , m_goOn(goOn)
    {
    }

    // Walks depth first, one folder at a time, so that no more than one folder is being
    // listed however deep the tree goes. The pattern's folder stays open for the run; a
    // linked student folder only while it is walked, one at a time.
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
        const auto roomBase = std::make_shared<const FileBase>(FileBase{m_room, QString(), {}});
        QList<PendingFolder> pending{
            {roomBase, m_room, split.folder, belowOffset(split.folder), {}, QString(), split.folder}};
        while (!pending.isEmpty()) {
            if (!m_goOn(m_collection.files.size())) {
                m_collection.cancelled = true;
                return false;
            }
            const PendingFolder folder = pending.takeLast();
            const qsizetype firstFound = pending.size();
            if (!addFolder(folder, pending)) {
                if (folder.prefix.isEmpty() && folder.base == roomBase) {
                    m_collection.unreadableFolder = folder.path;
                    return false;
                }
                m_collection.unreadable.append(folder.path);
            }
            // Walked in the order listed.
            std::reverse(pending.begin() + firstFound, pending.end());
        }
        return true;
    }

    Collection take() { return std::move(m_collection); }

private:
    bool addFolder(const PendingFolder &pending, QList<PendingFolder> &toWalk)
    {
        if (platform::injectedFault(platform::FileStep::ListFolder, pending.path) != 0)
            return false;
        if (!pending.held)
            return addLinkedStudentFolder(pending, toWalk);
        if (!pending.seen)
            return addListed(pending.held, pending, toWalk);
        const auto opened = pending.held->folder(pending.path.mid(pending.belowFrom), *pending.seen);
        return opened && addListed(pending.held, *opened, pending, toWalk);
    }

    bool addListed(const Held &held, const PendingFolder &pending, QList<PendingFolder> &toWalk)
    {
        return addListed(held, *held, pending, toWalk);
    }

    bool addListed(const Held &held, const platform::HeldFolder &folder, const PendingFolder &pending,
                   QList<PendingFolder> &toWalk)
    {
        const bool atTop = pending.prefix.isEmpty() && pending.base->link.isEmpty();
        return folder.list([&](const platform::ListedEntry &entry) {
            if (platform::isHiddenName(entry.name))
                return;
            const QString path = JOIN_PATH(pending.path, entry.name);
            switch (entry.status.kind) {
            case platform::EntryKind::Folder:
                if (m_recurse)
                    toWalk.append({pending.base, held, path, pending.belowFrom, entry.status,
                                   pending.prefix + entry.name + u'/', atTop ? path : pending.folder});
                break;
            case platform::EntryKind::Link:
                // Opened when its turn comes, so that one linked folder is open at a time.
                if (atTop && m_recurse)
                    toWalk.append({std::make_shared<const FileBase>(FileBase{m_room, entry.name, {}}), nullptr, path,
                                   belowOffset(path), {}, entry.name + u'/', path});
                break;
            case platform::EntryKind::PlainFile:
                if (!isArchive(entry.status) && platform::matchesWildcard(m_wildcard, entry.name))
                    addReadable(folder, entry,
                                CollectedFile{path, archiveEntryName(pending.prefix + entry.name), pending.folder,
                                              pending.base, pending.belowFrom, entry.status, entry.size,
                                              entry.modified});
                break;
            case platform::EntryKind::Other:
                break;
            }
        });
    }

    // A student folder kept elsewhere, as clearing and copying take it: a link in the
    // pattern's folder to a folder that does not hold the pattern's folder. A link to
    // anything else but a folder is passed over, as links below are; a linked folder
    // that cannot be opened is named.
    bool addLinkedStudentFolder(const PendingFolder &pending, QList<PendingFolder> &toWalk)
    {
        std::optional<platform::HeldFolder> linked = m_room->linkedFolder(pending.base->link);
        if (!linked)
            return errno == ENOTDIR;
        // Judged by the folder now held open, so that the link cannot be changed in between.
        if (platform::folderHolds(linked->location(), m_room->location()))
            return true;
        PendingFolder opened = pending;
        opened.base = std::make_shared<const FileBase>(FileBase{m_room, pending.base->link, linked->status()});
        opened.held = std::make_shared<const platform::HeldFolder>(std::move(*linked));
        return addListed(opened.held, opened, toWalk);
    }

    bool isArchive(const platform::EntryStatus &status) const
    {
        return m_archive && m_archive->device == status.device && m_archive->inode == status.inode;
    }

    void addReadable(const platform::HeldFolder &folder, const platform::ListedEntry &entry, CollectedFile file)
    {
        if (folder.file(entry.name, entry.status))
            add(std::move(file));
        else
            m_collection.unreadable.append(file.path);
    }

    void add(CollectedFile file)
    {
        const auto known = m_indexByEntry.constFind(file.entryName);
        if (known != m_indexByEntry.cend()) {
            m_collection.files[*known] = std::move(file);
            return;
        }
        m_indexByEntry.insert(file.entryName, m_collection.files.size());
        m_collection.files.append(std::move(file));
    }

    const bool m_recurse;
    const std::optional<platform::EntryStatus> m_archive;
    const std::function<bool(qsizetype)> &m_goOn;
    Held m_room;
    QString m_wildcard;
    QHash<QString, qsizetype> m_indexByEntry;
    Collection m_collection;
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
    std::optional<platform::HeldFolder> folder = room->linkedFolder(link);
    if (folder && !isSame(folder->status(), linked))
        folder.reset();
    return folder;
}

qsizetype folderCount(const QList<CollectedFile> &files)
{
    QSet<QString> folders;
    for (const CollectedFile &file : files)
        folders.insert(file.folder);
    return folders.size();
}
