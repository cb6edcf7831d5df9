// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Handing the entries of an archive back into the room: each entry at the same path below
// the room's folder, written with the copy's rules (platform/RoomWriter.h). What cannot go
// back is named with the reason, and the rest goes back all the same.

#include "zip/HandBackArchive.h"
#include "zip/ZipArguments.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace archiver {

struct HandBackResult {
    QString error;          // the run could not begin (the archive or the room cannot be opened)
    bool cancelled = false;
    qsizetype handedBack = 0;
    qsizetype studentFolders = 0; // how many student folders got files
    qsizetype notHandedBack = 0;
    QStringList named;      // "entry: why" for the first of those not handed back, in order
};

// Whether the teacher chose the entry (the window's check boxes).
using EntryChoice = std::function<bool(const HandBackEntry &entry)>;

// Whether `name` matches one of `patterns` (the collecting's wildcard rules, over the
// whole name); every name matches no patterns at all.
bool matchesPatterns(const QStringList &patterns, const QString &name);

// Hands back the entries of `request.archive` that `chosen` takes into `room`.
// `onProgress` is told the share done, from 0 to 1; `cancelled` is asked between pieces
// of the data, on the workers' threads too, and a cancelled run leaves nothing
// half-written.
HandBackResult handBack(const HandBackRequest &request, const QString &room, const EntryChoice &chosen,
                        const std::function<void(double done)> &onProgress, const std::function<bool()> &cancelled);

} // namespace archiver
