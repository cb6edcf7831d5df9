// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Collecting student work: the teacher names a file mask and an archive, and the archiver
// is started over the root of the student folders and every folder below it.

#include <QString>

#include <functional>
#include <optional>

// What COLLECT_WORK reports.
constexpr int kCollectCancelled = 0;
constexpr int kCollectNotStarted = 1; // the archiver could not be started
constexpr int kCollectStarted = 3;

// Asks the teacher for the archive: the save dialog's title and the folder it opens in
// give the chosen full file name, or nothing when the teacher cancelled.
using ArchiveQuestion = std::function<std::optional<QString>(const QString &title, const QString &initialFolder)>;

// Asks for the mask, then for the archive through `askArchive`, and starts the archiver
// without waiting for it.
int COLLECT_WORK(const ArchiveQuestion &askArchive);

// The archive name the archiver is given: `chosen` itself when it has five or more
// characters and ends in ".zip" in any letter case, else `chosen` + ".zip".
QString withZipExtension(const QString &chosen);

// What the teacher is told after COLLECT_WORK returned `result`.
QString collectResultMessage(int result);
