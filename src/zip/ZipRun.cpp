// SPDX-License-Identifier: GPL-3.0-or-later
#include "zip/ZipRun.h"

#include "platform/EntryStatus.h"
#include "platform/FolderLock.h"
#include "platform/FolderSearch.h"
#include "platform/RoomLock.h"
#include "zip/ArchiveWriter.h"
#include "zip/FileCollection.h"
#include "zip/ZipTexts.h"

#include <QFileInfo>
#include <QThread>

#include <vector>

using namespace Qt::StringLiterals;

namespace archiver {

namespace {

QString counted(qsizetype count, const QString &one, const QString &many)
{
    return u"%1 %2"_s.arg(count).arg(count == 1 ? one : many);
}

constexpr qsizetype kUnreadableNamesShown = 5;
constexpr int kLockPollMilliseconds = 200;

// The first few of the files and folders that could not be read, in order, one per line.
QString unreadableNames(QStringList unreadable)
{
    unreadable.sort();
    QString names = unreadable.first(qMin(unreadable.size(), kUnreadableNamesShown)).join(u'\n');
    if (unreadable.size() > kUnreadableNamesShown)
        names += u"\n…"_s;
    return names;
}

// Waits, as long as the run is not cancelled, until no other run writes into the archive.
platform::FolderLock::Attempt takeLock(platform::FolderLock &lock, const QString &archive, ZipReporter &reporter)
{
    for (;;) {
        const platform::FolderLock::Attempt attempt = lock.tryTake();
        if (attempt != platform::FolderLock::Attempt::Busy || reporter.cancelled())
            return attempt;
        reporter.waiting(archive);
        QThread::msleep(kLockPollMilliseconds);
    }
}

struct RunEnd {
    ZipOutcome outcome = ZipOutcome::NothingWritten;
    QString message;
    int status = kZipFailed;
};

// The run up to its closing message, which is shown once the lock is given up again.
RunEnd collectAndWrite(const ZipRequest &request, ZipReporter &reporter)
{
    const bool archiveExisted = platform::entryStatus(request.archive).has_value();
    const QString unchanged = archiveExisted ? ZipText::tr("The archive %1 stays as it was.").arg(request.archive)
                                             : ZipText::tr("The archive %1 was not created.").arg(request.archive);
    // Every failure ends with what became of the archive: nothing was written to it.
    const auto failed = [&](const QString &problem) {
        return RunEnd{ZipOutcome::NothingWritten, problem + u'\n' + unchanged, kZipFailed};
    };
    const auto cancelled = [&] {
        return RunEnd{ZipOutcome::Cancelled, ZipText::tr("Cancelled.") + u'\n' + unchanged, kZipCancelled};
    };
    const auto writeError = [&](const QString &error) { return failed(ZipText::tr("Error while writing: %1").arg(error)); };

    // Each pattern's folder is marked as being collected, from before the wait for the
    // archive's folder until the archive is in place, so that no clearing of that room
    // begins meanwhile; a room being cleared is not collected. A mark that cannot be made
    // (no lock folder to be had) does not stop the collection.
    std::vector<platform::RoomLock> rooms;
    for (const QString &pattern : request.patterns) {
        const QString folder = platform::splitPattern(pattern).folder;
        platform::RoomLock &room = rooms.emplace_back(folder, platform::RoomLock::Use::Collecting);
        if (room.tryTake() == platform::RoomLock::Attempt::Busy)
            return failed(ZipText::tr("The folder %1 is being cleared right now.").arg(folder));
    }

    // The archive's folder is locked from before the walk to the final rename, so that a
    // second run into the same archive starts from what this one wrote.
    platform::FolderLock lock(QFileInfo(request.archive).path());
    switch (takeLock(lock, request.archive, reporter)) {
    case platform::FolderLock::Attempt::Taken:
        break;
    case platform::FolderLock::Attempt::Busy:
        return cancelled();
    case platform::FolderLock::Attempt::Failed:
        return writeError(lock.failure().systemText());
    }

    reporter.collecting(request.archive, 0);
    Collection collection = collectFiles(request, [&](qsizetype found) {
        reporter.collecting(request.archive, found);
        return !reporter.cancelled();
    });
    if (collection.cancelled)
        return cancelled();
    if (!collection.unreadableFolder.isEmpty())
        return failed(ZipText::tr("The folder %1 cannot be read.").arg(collection.unreadableFolder));
    if (collection.found.isEmpty() && !collection.unreadable.isEmpty())
        return failed(ZipText::tr("None of the files can be read:") + u'\n' + unreadableNames(collection.unreadable));
    if (collection.found.isEmpty())
        return failed(ZipText::tr("No file matches %1.").arg(request.patterns.join(u", "_s)));

    reporter.writing(request.archive, 0);
    const ArchiveWrite write = writeArchive(
        request.archive, collection, [&](double done) { reporter.writing(request.archive, done); },
        [&] { return reporter.cancelled(); });
    if (write.cancelled)
        return cancelled();
    if (!write.error.isEmpty())
        return writeError(write.error);
    // What changed between the walk and the write is passed over as if it could not be read.
    const QStringList unreadable = collection.unreadable + write.changed;
    if (!write.written)
        return failed(ZipText::tr("None of the files can be read:") + u'\n' + unreadableNames(unreadable));

    const QString written
        = ZipText::tr("%1 from %2 collected in %3.")
              .arg(counted(write.files, ZipText::tr("file"), ZipText::tr("files")),
                   counted(write.folders, ZipText::tr("folder"), ZipText::tr("folders")),
                   request.archive);
    if (unreadable.isEmpty() && write.nameTaken.isEmpty())
        return {ZipOutcome::Written, written, kZipWritten};
    QString gaps = written;
    if (!unreadable.isEmpty())
        gaps += u'\n' + ZipText::tr("Not readable and therefore not collected:") + u'\n' + unreadableNames(unreadable);
    if (!write.nameTaken.isEmpty())
        gaps += u'\n' + ZipText::tr("Not collected, as another file has the same name in the archive:") + u'\n'
                + unreadableNames(write.nameTaken);
    return {ZipOutcome::WrittenWithGaps, gaps, kZipWrittenWithGaps};
}

RunEnd handBackAndTell(const HandBackRequest &request, const QString &room, ZipReporter &reporter,
                       const EntryChoice &chosen)
{
    if (room.isEmpty())
        return {ZipOutcome::NothingWritten, ZipText::tr("No room to hand back into: name its folder, or start the "
                                                        "program beside TRELVIX's INI file."), kZipFailed};
    reporter.handingBack(request.archive, room, 0);
    const HandBackResult result = handBack(
        request, room,
        [&](const HandBackEntry &entry) {
            return matchesPatterns(request.patterns, entry.name) && (!chosen || chosen(entry));
        },
        [&](double done) { reporter.handingBack(request.archive, room, done); }, [&] { return reporter.cancelled(); });
    if (!result.error.isEmpty())
        return {ZipOutcome::NothingWritten, result.error, kZipFailed};
    const QString written = ZipText::tr("%1 handed back into %2 in %3.")
                                .arg(counted(result.handedBack, ZipText::tr("file"), ZipText::tr("files")),
                                     counted(result.studentFolders, ZipText::tr("student folder"),
                                             ZipText::tr("student folders")),
                                     room);
    if (result.cancelled)
        return {ZipOutcome::Cancelled, ZipText::tr("Cancelled.") + u'\n' + written, kZipCancelled};
    if (result.notHandedBack == 0)
        return {ZipOutcome::Written, written, kZipWritten};
    QString named = result.named.join(u'\n');
    if (result.notHandedBack > result.named.size())
        named += u'\n' + ZipText::tr("… and %1 more").arg(result.notHandedBack - result.named.size());
    return {ZipOutcome::WrittenWithGaps, written + u'\n' + ZipText::tr("Not handed back:") + u'\n' + named,
            kZipWrittenWithGaps};
}

} // namespace

int runHandBack(const HandBackRequest &request, const QString &room, ZipReporter &reporter, const EntryChoice &chosen)
{
    RunEnd end;
    reporter.carryOut([&] { end = handBackAndTell(request, room, reporter, chosen); });
    reporter.finished(end.outcome, end.message);
    return end.status;
}

int runZip(const ZipRequest &request, ZipReporter &reporter)
{
    RunEnd end;
    reporter.carryOut([&] { end = collectAndWrite(request, reporter); });
    reporter.finished(end.outcome, end.message);
    return end.status;
}

} // namespace archiver
