// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Collecting student work: the teacher names a file mask and an archive, and the archiver
// is started over the root of the student folders and every folder below it, and waited
// for.

#include <QString>

#include <functional>
#include <optional>

namespace actions {

// What COLLECT_WORK reports.
constexpr int kCollectCancelled = 0;    // at a question, or in the archiver
constexpr int kCollectNotStarted = 1;   // the archiver could not be started
constexpr int kCollectNotCollected = 2; // the archiver ended without collecting every file
constexpr int kCollectCollected = 3;    // the archiver collected every file
constexpr int kCollectQuit = 4;         // the program is ending: nothing more is to be said

// The exit status by which the bundled archiver, and it alone, tells that the teacher
// cancelled there (zip/ZipRun.h).
constexpr int kBundledArchiverCancelled = 4;

// Asks the teacher for the archive: the save dialog's title and the folder it opens in
// give the chosen full file name, or nothing when the teacher cancelled.
using ArchiveQuestion = std::function<std::optional<QString>(const QString &title, const QString &initialFolder)>;

} // namespace actions

// Asks for the mask, then for the archive through `askArchive`, starts the archiver and
// waits for it to end. Meanwhile the windows keep painting and the program's actions are
// held (run/HeldActions.h), so that nothing clears the room while it is being collected; a
// quit meanwhile ends the wait and leaves the archiver running. Exit status 0 is success,
// whatever program [ZIP] PROG names; the bundled archiver's status for Cancel counts as
// cancelled; anything else means that not every file was collected, which the archiver
// has told the teacher.
int COLLECT_WORK(const actions::ArchiveQuestion &askArchive);

// The archive name the archiver is given: `chosen` itself when it has five or more
// characters and ends in ".zip" in any letter case, else `chosen` + ".zip".
namespace actions {

QString withZipExtension(const QString &chosen);

// What the teacher is told after COLLECT_WORK returned `result`; nothing after a quit.
QString collectResultMessage(int result);

} // namespace actions
