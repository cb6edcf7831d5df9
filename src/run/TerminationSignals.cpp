// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/TerminationSignals.h"

#include "platform/TerminationSignals.h"

#include <QCoreApplication>

namespace run {

// Turns a termination request into an application quit, which a HeldActions in force holds back.
void quitOnTerminationSignals()
{
    platform::takeOverTerminationRequests([] { QCoreApplication::quit(); });
}

} // namespace run
