// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writing the collected files into the archive with libzip.

#include "zip/FileCollection.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace archiver {

struct ArchiveWrite {
    QString error;        // what went wrong, or empty
    bool cancelled = false;
    bool written = false; // the archive now holds the files that were not passed over
    QStringList changed;  // files passed over: no longer plain files since the walk
    QStringList nameTaken; // files passed over: another file of this run has their entry name
    qsizetype files = 0;   // how many files were written,
    qsizetype folders = 0; // from how many folders (see CollectedFile::folder)
};

// Adds the files `collection` found to `archive`, making it when it does not exist; an
// entry of the same name is replaced. When two files of this run would share an entry
// name, the one found first goes in and the other is passed over and named. The files
// are taken out of `collection`. The new archive is written beside it
// (under a hidden name, see prepareWorkingCopy) and renamed over it only at the end, so a
// run that fails, is cancelled or is killed leaves an earlier archive as it was; what a
// killed run left is removed by the next run. Each file is read as the walk saw it,
// or as it stands when it has been saved again since; one that is no plain file any more
// is passed over. `onProgress` is told the share done,
// from 0 to 1; the run stops, writing nothing, as soon as `cancelled` answers true (it is
// asked before each file is read). Run only under the lock of the archive's folder.
ArchiveWrite writeArchive(const QString &archive, Collection &collection,
                          const std::function<void(double done)> &onProgress, const std::function<bool()> &cancelled);

} // namespace archiver
