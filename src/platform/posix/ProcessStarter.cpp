// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ProcessStarter.h"

#include <QProcess>

namespace platform {

namespace {

// A window of its own is the started program's business here: there is no show mode to
// hand over, so the program opens its window (or not) as it sees fit.
class PosixProcessStarter : public ProcessStarter {
public:
    bool startDetached(const QString &program, const QStringList &arguments) override
    {
        // Qt forks and execs the program directly and learns of a failed exec, so a
        // missing or non-executable program is reported rather than announced as started.
        return QProcess::startDetached(program, arguments);
    }
};

} // namespace

ProcessStarter &systemProcessStarter()
{
    static PosixProcessStarter starter;
    return starter;
}

} // namespace platform
