// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Failures on demand for the file operations that act on the student folders. The
// operations ask before each step whether it is to fail; tests put an injector in force
// to stage what cannot be staged as root (a file that will not go, a disk that fills up
// halfway through a copy), or one that takes its time, to stand in for a slow share. Without an injector nothing is ever made to fail.

#include <QString>

#include <functional>

namespace platform {

enum class FileStep {
    MakeWritable,     // giving a folder that must be emptied its write bit back
    DeleteFile,       // removing a file (or a link) from its folder
    RemoveFolder,     // removing an emptied folder
    MakeUnnamedFile,  // making a copy as an unnamed file (EOPNOTSUPP: as a file system without them)
    CopyData,         // writing a copy's data, asked after each piece has been written
    ReplaceTarget,    // putting a finished copy in place over its target
    RemoveHiddenCopy, // removing the hidden file of a copy that failed or was dropped
    ReadFolder,       // reading a folder's entries, asked once the listing has come to its end
    ListEntry,        // listing an entry of a folder being searched or cleared, asked with the
                      // entry's full name: a failure breaks the listing off before that entry
    ReadStatus,       // reading the status of an entry a folder search found
    ListFolder,       // listing a folder whose files are collected into an archive
    ReadData          // opening a collected file to read it into the archive
};

// Returns an errno value to make the step on `fullName` fail, or 0 to let it run. It may
// be called from several threads at once: an injector that records guards itself.
using FaultInjector = std::function<int(FileStep step, const QString &fullName)>;

// Puts `injector` in force; an empty one ends the injection.
void setFaultInjector(FaultInjector injector);

// The errno the step on `fullName` is to fail with, or 0. Safe to call from any thread.
int injectedFault(FileStep step, const QString &fullName);

// Whether an injector is in force: a step asked for every entry of a listing asks only
// then, so that naming each entry costs nothing in a real run.
bool faultsInjected();

} // namespace platform
