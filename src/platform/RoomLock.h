// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The mark that a room is being collected, so that it is not cleared meanwhile: each
// collection holds a shared lock on a lock file named after the room, and a clearing
// takes it exclusively, which it gets only while no collection holds it. The lock file
// lies in the workstation's own lock folder (/run/lock, else /tmp), which every account
// may use, whatever file system the room lies on; its name is made of the device and the
// inode of the room's folder, so every path to the room (through links too) finds the
// same file. It is made safely in that shared folder (never through a link, never a file
// of another kind) and readable by every account, and stays there for the next run; the
// system gives a lock up when the program that held it ends, however it ends. Like
// FolderLock it holds between the programs of one workstation.

#include "platform/Failure.h"
#include "platform/LockAttempt.h"

#include <QString>

namespace platform {

class RoomLock {
public:
    enum class Use {
        Collecting, // shared with other collections
        Clearing    // alone
    };
    RoomLock(const QString &room, Use use); // takes nothing yet
    ~RoomLock();                            // releases what it holds
    RoomLock(const RoomLock &) = delete;
    RoomLock &operator=(const RoomLock &) = delete;
    RoomLock(RoomLock &&other) noexcept;

    using Attempt = LockAttempt;
    // Never waits.
    Attempt tryTake();
    const Failure &failure() const { return m_failure; }

private:
    QString m_room;
    Use m_use;
    int m_fd = -1;
    Failure m_failure;
};

} // namespace platform
