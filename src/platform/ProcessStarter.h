// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Starting another program: it runs as a process of its own, which the program may wait
// for through its event loop. The program is given an argument list and never goes
// through a shell, so blanks and shell characters inside an argument stay inside it. Tests
// put in a recording starter.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace platform {

// The exit status told for a program that a signal ended.
constexpr int kEndedBySignal = -1;

// A program that was started. Dropping it leaves the program running, untracked.
class StartedProgram {
public:
    virtual ~StartedProgram() = default;

    // `ended` is called once, with the program's exit status (kEndedBySignal when a signal
    // ended it), through the event loop of the thread that started the program, so that
    // thread keeps answering meanwhile. Call once.
    virtual void whenEnded(std::function<void(int exitStatus)> ended) = 0;
};

class ProcessStarter {
public:
    virtual ~ProcessStarter() = default;

    // Starts `program` with `arguments` and returns at once; nothing when the program
    // could not be started (missing, not executable).
    virtual std::unique_ptr<StartedProgram> start(const QString &program, const QStringList &arguments) = 0;
};

// The starter in force: the operating system's unless a test has put another in.
ProcessStarter &processStarter();

// Puts `replacement` in force; nullptr brings back the operating system's.
void setProcessStarter(ProcessStarter *replacement);

// The operating system's starter (platform implementation).
ProcessStarter &systemProcessStarter();

} // namespace platform
