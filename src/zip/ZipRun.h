#pragma once
// One archiver run: collect the files, write the archive, tell how it went.

#include "zip/ZipArguments.h"
#include "zip/ZipReporter.h"

// The process's exit status: 0 when the files went into the archive.
int runZip(const ZipRequest &request, ZipReporter &reporter);
