// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One archiver run: collect the files, write the archive, tell how it went.

#include "zip/ZipArguments.h"
#include "zip/ZipReporter.h"

// The process's exit statuses.
constexpr int kZipWritten = 0;         // every file found went into the archive
constexpr int kZipFailed = 1;          // nothing was written
constexpr int kZipBadCommandLine = 2;  // the command line was not understood
constexpr int kZipWrittenWithGaps = 3; // written, but files that could not be read are missing
constexpr int kZipCancelled = 4;       // the teacher cancelled; nothing was written

// Returns one of the exit statuses above.
int runZip(const ZipRequest &request, ZipReporter &reporter);
