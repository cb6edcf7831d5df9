// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What went wrong in a run over the student folders, as the teacher is told it: the first
// few failures in the order they were met, the first few student folders they were met in,
// and how many of each there were in all. A clearing keeps what stayed behind, a copy the
// copies that failed.

#include "platform/Failure.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace actions {

// A student folder and the first failure met in it.
struct FolderFailure {
    QString folder;
    platform::Failure failure;
};

struct FolderFailures {
    static constexpr qsizetype kKept = 5;

    QList<platform::Failure> first; // the first failures, at most kKept
    qsizetype count = 0;
    QList<FolderFailure> folders;   // the first folders, at most kKept
    qsizetype folderCount = 0;

    // A failure met in `studentFolder`, after every one added before.
    void add(const QString &studentFolder, const platform::Failure &failure);

    // Takes in the failures of a later part of the same run, as if they had been met after
    // this one's.
    void append(const FolderFailures &later);

    // The full names of the first failures.
    QStringList firstNames() const;

private:
    QString m_lastFolder; // the folder of the last failure, whether named or only counted
};

} // namespace actions
