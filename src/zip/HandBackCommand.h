// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// trelvix-zip -e: the hand-back as the command line or the desktop starts it.

#include "zip/ZipArguments.h"

namespace archiver {

// Without a window the run reports on standard error. With one, a run started without a
// folder (from the desktop, on an archive) first lets the teacher choose in the archive;
// the run then shows its progress window and ends with one message. Returns the exit
// status (ZipRun.h).
int runHandBackCommand(HandBackRequest request, bool withWindow);

} // namespace archiver
