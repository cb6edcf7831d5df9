// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/RecordingStarter.h"

RecordingStarter::RecordingStarter() { platform::setProcessStarter(this); }

RecordingStarter::~RecordingStarter() { platform::setProcessStarter(nullptr); }

bool RecordingStarter::startDetached(const QString &program, const QStringList &arguments)
{
    started.append({program, arguments});
    return startSucceeds;
}
