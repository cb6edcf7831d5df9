// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A second process that races a run, as a student's machine does: it repeats one step
// until it is stopped or destroyed. After a fork only plain system calls are safe, so the
// step works on paths made beforehand.

#include <csignal>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

class RacingProcess {
public:
    RacingProcess() = default;
    RacingProcess(const RacingProcess &) = delete;
    RacingProcess &operator=(const RacingProcess &) = delete;
    ~RacingProcess() { stop(); }

    // Repeats `step` in a child process; the child never returns.
    template <typename Step>
    void start(Step step)
    {
        m_pid = fork();
        if (m_pid == 0) {
            for (;;)
                step();
        }
    }

    bool started() const { return m_pid > 0; }

    void stop()
    {
        if (m_pid <= 0)
            return;
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
};
