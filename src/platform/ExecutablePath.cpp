// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ExecutablePath.h"

#include <QCoreApplication>

namespace platform {

namespace {
QString g_standIn;
}

QString executablePath()
{
    return g_standIn.isEmpty() ? QCoreApplication::applicationFilePath() : g_standIn;
}

void setExecutablePath(const QString &path) { g_standIn = path; }

} // namespace platform
