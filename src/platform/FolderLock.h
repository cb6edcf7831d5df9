// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A lock that lets one program at a time rewrite the files in a folder: a lock on the
// folder itself, held by the system for as long as the program holds it open. It needs
// no file of its own, so it leaves nothing behind, needs no write access to a file that
// another account made, and is given up by the system when the program ends, however it
// ends: a program that was killed shuts nobody out. The system keeps the lock on the
// computer that takes it; programs on other computers using a shared folder do not see it.

#include "platform/Failure.h"
#include "platform/LockAttempt.h"

#include <QByteArray>
#include <QString>

namespace platform {

class FolderLock {
public:
    explicit FolderLock(const QString &folder); // takes nothing yet
    ~FolderLock();                              // releases what it holds
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

    using Attempt = LockAttempt;
    // Never waits.
    Attempt tryTake();
    // Why the last attempt Failed.
    const Failure &failure() const { return m_failure; }

private:
    QByteArray m_path;
    int m_fd = -1;
    Failure m_failure;
};

} // namespace platform
