// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One archiver run: collect the files, write the archive, tell how it went.

#include "zip/HandBack.h"
#include "zip/ZipArguments.h"
#include "zip/ZipReporter.h"

namespace archiver {

// The process's exit statuses.
constexpr int kZipWritten = 0;         // every file found went into the archive
constexpr int kZipFailed = 1;          // nothing was written
constexpr int kZipBadCommandLine = 2;  // the command line was not understood
constexpr int kZipWrittenWithGaps = 3; // written, but files that could not be read are missing
constexpr int kZipCancelled = 4;       // the teacher cancelled; nothing was written
// Handing back: every entry chosen went back (kZipWritten), some did not (kZipWrittenWithGaps),
// the run failed (kZipFailed), or the teacher cancelled (kZipCancelled; what went back
// before stays).

// Returns one of the exit statuses above.
int runZip(const ZipRequest &request, ZipReporter &reporter);

// Hands back into `room` the entries that match the request's patterns and that `chosen`
// takes (all, when it is empty). Returns one of the exit statuses above.
int runHandBack(const HandBackRequest &request, const QString &room, ZipReporter &reporter,
                const EntryChoice &chosen = {});

} // namespace archiver
