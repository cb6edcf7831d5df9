// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FolderSearch.h"

#include "platform/EntryStatus.h"
#include "platform/FaultInjection.h"
#include "platform/NativeName.h"
#include "platform/Wildcard.h"

#include <cerrno>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace platform {

struct FolderSearch::State {
    DIR *folder = nullptr;
    QString folderName;
    QString wildcard;
    SearchFor what = SearchFor::Folders;
    MaybeFailure failure;
};

namespace {

struct Kind {
    EntryKind kind = EntryKind::Other;
    MaybeFailure unreadable = std::nullopt;
    bool vanished = false; // gone since it was listed: no entry any more
};

Kind known(EntryKind kind) { return {kind, std::nullopt, false}; }

QString joinName(const QString &folder, const QString &name)
{
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

// The entry type from the folder listing where the file system gives it, so that a large
// folder needs no stat per entry; links (followed, so a link to a folder is a folder) and
// unknown types are asked with fstatat. A link whose target is missing is unreadable, an
// entry gone meanwhile vanished.

Kind kindOf(DIR *folder, const dirent &entry, const QString &folderName, const QString &name)
{
    if (faultsInjected()) {
        const QString fullName = joinName(folderName, name);
        if (const int fault = injectedFault(FileStep::ReadStatus, fullName))
            return {EntryKind::Other, Failure{FailedStep::Status, fullName, fault}, false};
    }
#ifdef _DIRENT_HAVE_D_TYPE
    if (entry.d_type == DT_DIR)
        return known(EntryKind::Folder);
    if (entry.d_type == DT_REG)
        return known(EntryKind::PlainFile);
    if (entry.d_type != DT_UNKNOWN && entry.d_type != DT_LNK)
        return known(EntryKind::Other);
#endif
    struct stat status {};
    if (fstatat(dirfd(folder), entry.d_name, &status, 0) != 0) {
        const Failure failure{FailedStep::Status, joinName(folderName, name), errno};
        struct stat itself {};
        if (failure.error == ENOENT && fstatat(dirfd(folder), entry.d_name, &itself, AT_SYMLINK_NOFOLLOW) != 0)
            return {EntryKind::Other, std::nullopt, true};
        return {EntryKind::Other, failure, false};
    }
    if (S_ISDIR(status.st_mode))
        return known(EntryKind::Folder);
    return known(S_ISREG(status.st_mode) ? EntryKind::PlainFile : EntryKind::Other);
}

} // namespace

FolderSearch::FolderSearch(const QString &pattern, SearchFor what)
    : m_state(std::make_unique<State>())
{
    const SplitPattern parts = splitPattern(pattern);
    m_state->folder = opendir(toNativeName(parts.folder).constData());
    if (!m_state->folder)
        m_state->failure = Failure{FailedStep::Open, parts.folder, errno};
    m_state->folderName = parts.folder;
    m_state->wildcard = parts.wildcard;
    m_state->what = what;
}

FolderSearch::~FolderSearch()
{
    if (m_state->folder)
        closedir(m_state->folder);
}

bool FolderSearch::folderOpened() const { return m_state->folder != nullptr; }

const MaybeFailure &FolderSearch::failure() const { return m_state->failure; }

std::optional<FoundEntry> FolderSearch::next()
{
    if (!m_state->folder || m_state->failure)
        return std::nullopt;
    for (;;) {
        errno = 0;
        const dirent *entry = readdir(m_state->folder);
        if (!entry) {
            // A listing that broke off (the share gone away) leaves the folder's other
            // entries unseen.
            if (errno != 0)
                m_state->failure = Failure{FailedStep::List, m_state->folderName, errno};
            return std::nullopt;
        }
        const QString name = fromNativeName(entry->d_name);
        if (const int fault = faultsInjected() ? injectedFault(FileStep::ListEntry, joinName(m_state->folderName, name)) : 0) {
            m_state->failure = Failure{FailedStep::List, m_state->folderName, fault};
            return std::nullopt;
        }
        // A search for folders passes over hidden entries but, like the file search it
        // stands in for, still gives "." and "..".
        if (m_state->what == SearchFor::Folders && isHiddenName(name) && !isDotEntry(name))
            continue;
        if (!matchesWildcard(m_state->wildcard, name))
            continue;
        const Kind kind = isDotEntry(name) ? known(EntryKind::Folder) : kindOf(m_state->folder, *entry, m_state->folderName, name);
        if (kind.vanished || (m_state->what == SearchFor::Files && kind.kind == EntryKind::Folder))
            continue;
        return FoundEntry{name, kind.kind == EntryKind::Folder, kind.kind == EntryKind::PlainFile, kind.unreadable};
    }
}

} // namespace platform
