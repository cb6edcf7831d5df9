#include "zip/FileCollection.h"

#include "platform/EntryStatus.h"
#include "platform/FolderSearch.h"
#include "platform/PlainFile.h"
#include "platform/Wildcard.h"
#include "util/F_UTIL.h"

#include <QHash>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype kReportEvery = 50;

class Collector {
public:
    Collector(const ZipRequest &request, const std::function<void(qsizetype)> &onFound)
        : m_recurse(request.recurse)
        , m_archive(platform::entryStatus(request.archive))
        , m_onFound(onFound)
    {
    }

    // Walks the folders one at a time, so that no more than one folder is open however
    // deep the tree goes.
    bool addPattern(const QString &pattern)
    {
        const platform::SplitPattern split = platform::splitPattern(pattern);
        QList<std::pair<QString, QString>> pending{{split.folder, QString()}}; // folder, entry prefix
        while (!pending.isEmpty()) {
            const auto [folder, prefix] = pending.takeFirst();
            if (addFolder(folder, prefix, split.wildcard, pending))
                continue;
            if (prefix.isEmpty()) {
                m_collection.unreadableFolder = folder;
                return false;
            }
            m_collection.unreadable.append(folder);
        }
        return true;
    }

    Collection take() { return std::move(m_collection); }

private:
    bool addFolder(const QString &folder, const QString &prefix, const QString &wildcard,
                   QList<std::pair<QString, QString>> &pending)
    {
        // A search for folders lists everything but hidden entries.
        platform::FolderSearch search(JOIN_PATH(folder, u"*"_s), platform::SearchFor::Folders);
        if (!search.folderOpened())
            return false;
        while (const auto entry = search.next()) {
            if (entry->name == u"."_s || entry->name == u".."_s)
                continue;
            const QString path = JOIN_PATH(folder, entry->name);
            const auto status = platform::entryStatus(path); // a link is a link here
            if (!status)
                continue; // gone since the folder was listed
            if (status->kind == platform::EntryKind::Folder && m_recurse)
                pending.append({path, prefix + entry->name + u'/'});
            else if (status->kind == platform::EntryKind::PlainFile && !isArchive(*status)
                     && platform::matchesWildcard(wildcard, entry->name))
                addReadable({path, prefix + entry->name});
        }
        return true;
    }

    bool isArchive(const platform::EntryStatus &status) const
    {
        return m_archive && m_archive->device == status.device && m_archive->inode == status.inode;
    }

    void addReadable(const CollectedFile &file)
    {
        if (platform::opensForReading(file.path))
            add(file);
        else
            m_collection.unreadable.append(file.path);
    }

    void add(const CollectedFile &file)
    {
        const auto known = m_indexByEntry.constFind(file.entryName);
        if (known != m_indexByEntry.cend()) {
            m_collection.files[*known] = file;
            return;
        }
        m_indexByEntry.insert(file.entryName, m_collection.files.size());
        m_collection.files.append(file);
        if (m_collection.files.size() % kReportEvery == 0)
            m_onFound(m_collection.files.size());
    }

    const bool m_recurse;
    const std::optional<platform::EntryStatus> m_archive;
    const std::function<void(qsizetype)> &m_onFound;
    QHash<QString, qsizetype> m_indexByEntry;
    Collection m_collection;
};

} // namespace

Collection collectFiles(const ZipRequest &request, const std::function<void(qsizetype found)> &onFound)
{
    Collector collector(request, onFound);
    for (const QString &pattern : request.patterns) {
        if (!collector.addPattern(pattern))
            break;
    }
    return collector.take();
}

qsizetype folderCount(const QList<CollectedFile> &files)
{
    QSet<QString> folders;
    for (const CollectedFile &file : files) {
        const QString patternFolder = file.path.chopped(file.entryName.size());
        const qsizetype slash = file.entryName.indexOf(u'/');
        folders.insert(slash < 0 ? patternFolder : patternFolder + file.entryName.left(slash));
    }
    return folders.size();
}
