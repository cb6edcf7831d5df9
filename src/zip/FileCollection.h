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
#include "zip/ZipArguments.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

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
};

// Kept for every file until the archive is written, so held small: the path is not kept
// whole, and the entry name shares the path's text unless a part of it had to be decoded.
struct CollectedFile {
    QString below;     // its path below the pattern's folder, as on disk
    QString entryName; // its name in the archive: `below`, readable
    QString folder;    // the student's folder that holds it, or the pattern's folder
    // The file is read again below this folder as the walk saw it: `below` from
    // `belowFrom` on, and only if it is still `seen`.
    std::shared_ptr<const FileBase> base;
    qsizetype belowFrom;
    platform::EntryStatus seen;
    qint64 size;     // in bytes, as listed
    qint64 modified; // seconds since 1970, as listed

    QString belowBase() const { return below.mid(belowFrom); }
    QString path() const; // where the file is
};

struct Collection {
    QList<CollectedFile> files; // one per entry name; a later pattern's file wins
    QStringList unreadable;     // files and folders below a pattern's folder that could not be read,
                                // and linked student folders that could not be opened
    QString unreadableFolder;   // a pattern's own folder that could not be read; the run must not go on
    bool cancelled = false;
};

// `goOn` is told how many files have been found so far, now and then; the walk stops
// when it answers false.
Collection collectFiles(const ZipRequest &request, const std::function<bool(qsizetype found)> &goOn);

// How many folders the files come from, counting a file by the folder directly below its
// pattern's folder that holds it (a student's folder), or by the pattern's folder itself.
qsizetype folderCount(const QList<CollectedFile> &files);
