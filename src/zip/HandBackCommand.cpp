// SPDX-License-Identifier: GPL-3.0-or-later
#include "zip/HandBackCommand.h"

#include "zip/DefaultRoom.h"
#include "zip/HandBackWindow.h"
#include "zip/ZipReporter.h"
#include "zip/ZipRun.h"
#include "zip/ZipTexts.h"

#include <QMessageBox>

using namespace Qt::StringLiterals;

namespace archiver {

// Chooses the room and the reporter for a hand-back and passes both to runHandBack. An empty
// request.folder means the default room; a run without a window goes ahead at once. With a window
// and no folder given, the archive is opened first and the teacher's choice goes along with the
// request.
int runHandBackCommand(HandBackRequest request, bool withWindow)
{
    const QString room = request.folder.isEmpty() ? defaultRoom() : request.folder;
    if (!withWindow)
        return runHandBack(request, room, *makeConsoleReporter());
    EntryChoice chosen;
    // Tests request.folder, since room already holds the default by now. With no default room
    // either, the choosing is skipped and the run gets the empty room.
    if (request.folder.isEmpty() && !room.isEmpty()) {
        QString error;
        const std::optional<HandBackArchive> archive = HandBackArchive::open(request.archive, error);
        if (!archive) {
            QMessageBox::critical(nullptr, u"trelvix-zip"_s,
                                  ZipText::tr("The archive %1 cannot be read: %2").arg(request.archive, error));
            return kZipFailed;
        }
        HandBackWindow window(*archive, request.archive, room);
        if (window.exec() != QDialog::Accepted)
            return kZipCancelled;
        // Both are taken before the window is destroyed at the end of this block; the choice
        // shares ownership of its flags and outlives it.
        request.replaceNewer = window.replaceNewer();
        chosen = window.choice();
    }
    return runHandBack(request, room, *makeWindowReporter(request, room), chosen);
}

} // namespace archiver
