#pragma once
// The files an archiver run takes: every plain file whose name matches a pattern's
// wildcard (without regard to case) in the pattern's folder and, when asked, in every
// folder below it. Hidden files and folders (names beginning with ".") are passed over,
// links are never followed, and the archive itself is never taken. A file or a folder
// below the pattern's folder that cannot be read is passed over and named, so that one
// student's locked file does not stop the collection of the others' work.

#include "zip/ZipArguments.h"

#include <QList>
#include <QString>

#include <functional>

struct CollectedFile {
    QString path;      // where the file is
    QString entryName; // its path below the pattern's folder, with "/" between the parts
};

struct Collection {
    QList<CollectedFile> files; // one per entry name; a later pattern's file wins
    QStringList unreadable;     // files and folders below a pattern's folder that could not be read
    QString unreadableFolder;   // a pattern's own folder that could not be read; the run must not go on
};

// `onFound` is told how many files have been found so far, now and then.
Collection collectFiles(const ZipRequest &request, const std::function<void(qsizetype found)> &onFound);

// How many folders the files come from, counting a file by the folder directly below its
// pattern's folder that holds it (a student's folder), or by the pattern's folder itself.
qsizetype folderCount(const QList<CollectedFile> &files);
