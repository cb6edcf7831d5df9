// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A second process that keeps swapping a student folder with a link to the teacher's
// folder beside it (`room/.link`), both in one step, as a student might during a run,
// until it is stopped.

#include "platform/NativeName.h"
#include "support/RacingProcess.h"
#include "support/TestRoom.h"

#include <QFile>

#include <cstdio>
#include <fcntl.h>
#include <string>

class FolderSwapper {
public:
    // `name` is relative to the room's temporary folder, "room/PC07" say; it is made if
    // it does not exist yet.
    FolderSwapper(const TestRoom &room, const QString &name)
        : m_folder(platform::toNativeName(room.path(name)).toStdString())
        , m_link(platform::toNativeName(room.path(QStringLiteral("room/.link"))).toStdString())
    {
        room.makeFolder(name);
        // Two swaps to see that the file system can swap at all.
        if (QFile::link(room.home(), room.path(QStringLiteral("room/.link"))) && swap() && swap())
            m_process.start([this] { swap(); });
    }

    bool started() const { return m_process.started(); }
    void stop() { m_process.stop(); }

private:
    bool swap() const { return renameat2(AT_FDCWD, m_folder.c_str(), AT_FDCWD, m_link.c_str(), RENAME_EXCHANGE) == 0; }

    std::string m_folder;
    std::string m_link;
    RacingProcess m_process;
};
