// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Starting another program: it runs as a process of its own, which the program neither
// waits for nor tracks. The program is given an argument list and never goes through a
// shell, so blanks and shell characters inside an argument stay inside it. Tests put in a
// recording starter.

#include <QString>
#include <QStringList>

namespace platform {

class ProcessStarter {
public:
    virtual ~ProcessStarter() = default;

    // Starts `program` with `arguments` and returns at once; false when the program could
    // not be started (missing, not executable).
    virtual bool startDetached(const QString &program, const QStringList &arguments) = 0;
};

// The starter in force: the operating system's unless a test has put another in.
ProcessStarter &processStarter();

// Puts `replacement` in force; nullptr brings back the operating system's.
void setProcessStarter(ProcessStarter *replacement);

// The operating system's starter (platform implementation).
ProcessStarter &systemProcessStarter();

} // namespace platform
