// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A lock that lets one program at a time rewrite a file: a file of its own beside it,
// locked while held and removed when released. A lock file left by a program that was
// killed holds no lock (the system releases it with the process) and is taken over.

#include <QByteArray>
#include <QString>

namespace platform {

class FileLock {
public:
    explicit FileLock(const QString &lockFile); // takes nothing yet
    ~FileLock();                                // releases what it holds
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    enum class Attempt {
        Taken,
        Busy,  // another program holds it
        Failed // the lock file cannot be made or opened; error() says why
    };
    // Never waits.
    Attempt tryTake();
    // The errno of the last failed attempt.
    int error() const { return m_error; }

private:
    QByteArray m_path;
    int m_fd = -1;
    int m_error = 0;
};

} // namespace platform
