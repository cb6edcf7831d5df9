// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FolderSearch.h"

#include "platform/EntryStatus.h"
#include "platform/NativeName.h"
#include "platform/Wildcard.h"

#include <dirent.h>
#include <sys/stat.h>

namespace platform {

struct FolderSearch::State {
    DIR *folder = nullptr;
    QString wildcard;
    SearchFor what = SearchFor::Folders;
};

namespace {

// The entry type from the folder listing where the file system gives it, so that a large
// folder needs no stat per entry; links (followed, so a link to a folder is a folder and a
// dangling link is neither) and unknown types are asked with fstatat.
EntryKind kindOf(DIR *folder, const dirent &entry)
{
#ifdef _DIRENT_HAVE_D_TYPE
    if (entry.d_type == DT_DIR)
        return EntryKind::Folder;
    if (entry.d_type == DT_REG)
        return EntryKind::PlainFile;
    if (entry.d_type != DT_UNKNOWN && entry.d_type != DT_LNK)
        return EntryKind::Other;
#endif
    struct stat status {};
    if (fstatat(dirfd(folder), entry.d_name, &status, 0) != 0)
        return EntryKind::Other;
    if (S_ISDIR(status.st_mode))
        return EntryKind::Folder;
    return S_ISREG(status.st_mode) ? EntryKind::PlainFile : EntryKind::Other;
}

} // namespace

FolderSearch::FolderSearch(const QString &pattern, SearchFor what)
    : m_state(std::make_unique<State>())
{
    const SplitPattern parts = splitPattern(pattern);
    m_state->folder = opendir(toNativeName(parts.folder).constData());
    m_state->wildcard = parts.wildcard;
    m_state->what = what;
}

FolderSearch::~FolderSearch()
{
    if (m_state->folder)
        closedir(m_state->folder);
}

bool FolderSearch::folderOpened() const { return m_state->folder != nullptr; }

std::optional<FoundEntry> FolderSearch::next()
{
    if (!m_state->folder)
        return std::nullopt;
    while (const dirent *entry = readdir(m_state->folder)) {
        const QString name = fromNativeName(entry->d_name);
        // A search for folders passes over hidden entries but, like the file search it
        // stands in for, still gives "." and "..".
        if (m_state->what == SearchFor::Folders && isHiddenName(name) && !isDotEntry(name))
            continue;
        if (!matchesWildcard(m_state->wildcard, name))
            continue;
        const EntryKind kind = kindOf(m_state->folder, *entry);
        if (m_state->what == SearchFor::Files && kind == EntryKind::Folder)
            continue;
        return FoundEntry{name, kind == EntryKind::Folder, kind == EntryKind::PlainFile};
    }
    return std::nullopt;
}

} // namespace platform
