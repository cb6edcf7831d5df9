// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ProcessStarter.h"

#include "platform/NativeName.h"

#include <QTimer>

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char **environ;

namespace platform {

namespace {

// How often a started program is looked at while it is waited for: often enough that the
// teacher sees no delay, rarely enough to cost nothing.
constexpr int kLookEveryMilliseconds = 50;

class PosixStartedProgram : public StartedProgram {
public:
    explicit PosixStartedProgram(pid_t pid) : m_pid(pid) {}

    void whenEnded(std::function<void(int)> ended) override
    {
        m_ended = std::move(ended);
        QObject::connect(&m_look, &QTimer::timeout, [this] { lookAtProgram(); });
        m_look.start(kLookEveryMilliseconds);
    }

private:
    void lookAtProgram()
    {
        int status = 0;
        const pid_t ended = waitpid(m_pid, &status, WNOHANG);
        if (ended == 0)
            return;
        m_look.stop();
        // A program that cannot be waited for any more has ended somehow: told as by a signal.
        const int exitStatus = ended == m_pid && WIFEXITED(status) ? WEXITSTATUS(status) : kEndedBySignal;
        const std::function<void(int)> tell = std::move(m_ended);
        tell(exitStatus); // may drop this object
    }

    const pid_t m_pid;
    QTimer m_look;
    std::function<void(int)> m_ended;
};

// The program starts with the signals as a fresh program has them: whatever this program
// blocks or handles (the quit signals it turns into events) is its own business.
class SpawnSettings {
public:
    SpawnSettings()
    {
        posix_spawnattr_init(&m_attributes);
        sigset_t none;
        sigemptyset(&none);
        sigset_t defaults;
        sigemptyset(&defaults);
        for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGPIPE, SIGCHLD})
            sigaddset(&defaults, signal);
        posix_spawnattr_setsigmask(&m_attributes, &none);
        posix_spawnattr_setsigdefault(&m_attributes, &defaults);
        posix_spawnattr_setflags(&m_attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    ~SpawnSettings() { posix_spawnattr_destroy(&m_attributes); }
    SpawnSettings(const SpawnSettings &) = delete;
    SpawnSettings &operator=(const SpawnSettings &) = delete;

    const posix_spawnattr_t *attributes() const { return &m_attributes; }

private:
    posix_spawnattr_t m_attributes;
};

// A window of its own is the started program's business here: there is no show mode to
// hand over, so the program opens its window (or not) as it sees fit.
class PosixProcessStarter : public ProcessStarter {
public:
    std::unique_ptr<StartedProgram> start(const QString &program, const QStringList &arguments) override
    {
        std::vector<QByteArray> bytes{toNativeName(program)};
        for (const QString &argument : arguments)
            bytes.push_back(toNativeName(argument));
        std::vector<char *> argv;
        for (QByteArray &argument : bytes)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        // The C library reports a failed exec itself, so a missing or non-executable
        // program is reported rather than announced as started.
        const SpawnSettings settings;
        pid_t pid = 0;
        if (posix_spawn(&pid, bytes.front().constData(), nullptr, settings.attributes(), argv.data(), environ) != 0)
            return nullptr;
        return std::make_unique<PosixStartedProgram>(pid);
    }
};

} // namespace

ProcessStarter &systemProcessStarter()
{
    static PosixProcessStarter starter;
    return starter;
}

} // namespace platform
