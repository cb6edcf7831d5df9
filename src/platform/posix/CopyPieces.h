// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pieces of a copy into a student folder that every way of writing a file there
// shares: the new file beside the target, the target's owner, group, mode and ACL taken
// over, and the unnamed file given its name. Their rules are told in FileCopy.cpp.

#include <QByteArray>
#include <QString>

#include <optional>

#include <sys/stat.h>
#include <sys/types.h>

namespace platform {

// A new file beside the target: unnamed where the file system offers it (empty name),
// else a hidden file (".trelvix-...") recorded in CopyRecord.
struct TemporaryFile {
    int file; // open for writing; the caller closes it
    QByteArray name;
};

// A new file in `folder` (whose path is `folderPath`) for the data of `target`, made as
// `cp` makes a new file with `mode`.
std::optional<TemporaryFile> createTemporary(int folder, const QByteArray &folderPath, const QString &target,
                                             mode_t mode);

// Gives the new file `file` the owner, group, ACL and mode of the file `name` in `folder`
// (whose status is `target`), as far as the program may.
bool takeOverTarget(int file, int folder, const QByteArray &name, const struct stat &target);

// Gives the unnamed file `file` the name `name` in `folder`.
bool linkUnnamed(int file, int folder, const QByteArray &name);

} // namespace platform
