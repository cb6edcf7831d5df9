// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The files an archiver run takes: every plain file whose name matches a pattern's
// wildcard (without regard to case) in the pattern's folder and, when asked, in every
// folder below it. Hidden files and folders (names beginning with ".") are passed over,
// links are never followed, and the archive itself is never taken. A folder directly in
// the pattern's folder that is a link (a student folder kept elsewhere) is walked under
// its own name, unless it leads back to the pattern's folder or above it. A file or a
// folder below the pattern's folder that cannot be read, or that is found to be something
// else than it was a moment before, is passed over and named, so that one student's
// locked file does not stop the collection of the others' work; so is a linked student
// folder that cannot be opened. The walk holds a few folders open at a time, however many
// student folders there are and however deep they go.

#include "platform/HeldFolder.h"
#include "zip/FoundFiles.h"
#include "zip/ZipArguments.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace archiver {

// The folder a collected file is read again from: the pattern's folder, held open for
// the run, or a student folder linked into it, opened again through its link when its
// files are written and taken only if it is still the folder the walk saw.
struct FileBase {
    QString roomPath; // the pattern's folder
    std::shared_ptr<const platform::HeldFolder> room;
    QString link;                 // the link's name in the room; empty: the room itself
    platform::EntryStatus linked; // the linked folder as the walk saw it

    // Opens a linked folder again; nothing when it is no longer what the walk saw.
    std::optional<platform::HeldFolder> reopen() const;
    // How many bytes of a file's path below the pattern's folder (as on disk) lead to this
    // folder: none for the room, the link's name and "/" for a linked folder.
    qsizetype belowFrom() const;
};

struct Collection {
    // The files in the order found, each with its path below its pattern's folder; a
    // later file of the same entry name replaces an earlier one when they are written.
    FoundFiles found;
    std::vector<FileBase> bases; // CollectedFile::base
    QStringList folders;         // CollectedFile::folder; one folder may be named twice
    QStringList unreadable;      // files and folders below a pattern's folder that could not be read,
                                 // and linked student folders that could not be opened
    QString unreadableFolder;    // a pattern's own folder that could not be read; the run must not go on
    bool cancelled = false;
};

// `goOn` is told how many files have been found so far, now and then; the walk stops
// when it answers false.
Collection collectFiles(const ZipRequest &request, const std::function<bool(qsizetype found)> &goOn);

} // namespace archiver
