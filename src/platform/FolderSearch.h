// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The folder search: a pattern (a folder, a separator and a wildcard, as JOIN_PATH makes
// it) and what to look for; the matching entries come one at a time, in the order of the
// folder, so that memory does not grow with the size of the folder.
//
// Hidden means a name that begins with ".". A search for folders returns folders and plain
// files alike, but nothing hidden, and returns "." and ".." (callers skip them by name).
// A search for files returns every entry that is not a folder, hidden ones included.
// A symbolic link counts as what it points to.
//
// A search does not end in silence where the file system failed it: an entry whose status
// cannot be read (a link whose target is missing included) comes with that failure, and
// a listing that breaks off ends the search with a failure of its own, after the entries
// read before it.

#include "platform/EntryNames.h"
#include "platform/Failure.h"

#include <QString>

#include <memory>
#include <optional>

namespace platform {

enum class SearchFor { Folders, Files };

struct FoundEntry {
    QString name;  // the entry's name without folder
    bool isFolder;    // a folder, or a link to one
    bool isPlainFile; // a regular file, or a link to one (not a pipe, device or dangling link)
    // Why its status could not be read: then it is neither a folder nor a plain file. A
    // link whose target is missing has the error ENOENT.
    MaybeFailure unreadable = std::nullopt;
};

class FolderSearch {
public:
    FolderSearch(const QString &pattern, SearchFor what);
    ~FolderSearch(); // closes the search
    FolderSearch(const FolderSearch &) = delete;
    FolderSearch &operator=(const FolderSearch &) = delete;

    // False when the pattern's folder could not be opened; such a search finds nothing.
    bool folderOpened() const;

    // The next matching entry, or nothing at the end.
    std::optional<FoundEntry> next();

    // Why the search found no more: the pattern's folder could not be opened (FailedStep::Open),
    // or its listing broke off (FailedStep::List); nothing after a listing read to its end.
    const MaybeFailure &failure() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// The folder and the wildcard of a pattern: the text before its last separator, and the
// rest. "/" + wildcard searches the root folder ("/"); a pattern without a separator
// searches the current folder (".").
struct SplitPattern {
    QString folder;
    QString wildcard;
};
SplitPattern splitPattern(const QString &pattern);

} // namespace platform
