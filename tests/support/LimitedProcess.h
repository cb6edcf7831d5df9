// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The limits a school's machine may set on the program, for real: a forked child that
// runs as the user nobody (a limit on processes binds no one but root's users) with at
// most a given number of processes and threads, and the descriptor limit of the test's
// own process lowered for a while.

#include "support/SecondAccount.h"

#include <sys/resource.h>
#include <unistd.h>

#include <QDirIterator>
#include <QString>

#include <functional>

// The thread sanitizer ends a child forked from a process with threads as soon as the
// child tries to start one, before the limit could refuse it.
#ifdef __SANITIZE_THREAD__
constexpr bool kForkedChildCannotTryThreads = true;
#else
constexpr bool kForkedChildCannotTryThreads = false;
#endif

// Makes `folder` and everything in it nobody's.
inline bool giveToNobody(const QString &folder)
{
    bool given = chown(folder.toLocal8Bit().constData(), kNobody, kNobody) == 0;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        given = lchown(it.next().toLocal8Bit().constData(), kNobody, kNobody) == 0 && given;
    return given;
}

// Runs `work` in a forked child as nobody, allowed `processes` processes and threads in
// all, and gives the child's exit code, or -1 when it did not exit (a crash, an abort).
inline int exitCodeAsNobodyWithProcessLimit(rlim_t processes, const std::function<int()> &work)
{
    Account nobody;
    nobody.processes = processes;
    return exitCodeInChild(work, nobody);
}

// Lowers the soft limit of open descriptors for its lifetime.
class DescriptorLimit {
public:
    explicit DescriptorLimit(rlim_t descriptors)
    {
        getrlimit(RLIMIT_NOFILE, &m_saved);
        const rlimit lowered{descriptors, m_saved.rlim_max};
        m_lowered = setrlimit(RLIMIT_NOFILE, &lowered) == 0;
    }
    ~DescriptorLimit() { setrlimit(RLIMIT_NOFILE, &m_saved); }
    DescriptorLimit(const DescriptorLimit &) = delete;
    DescriptorLimit &operator=(const DescriptorLimit &) = delete;

    bool lowered() const { return m_lowered; }

private:
    rlimit m_saved{};
    bool m_lowered = false;
};
