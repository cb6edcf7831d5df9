// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ProcessStarter.h"

namespace platform {

namespace {
// Not owned; it must stay alive while set, since processStarter() hands out a reference to it.
ProcessStarter *g_replacement = nullptr;
}

ProcessStarter &processStarter() { return g_replacement ? *g_replacement : systemProcessStarter(); }

void setProcessStarter(ProcessStarter *replacement) { g_replacement = replacement; }

} // namespace platform
