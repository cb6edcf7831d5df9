// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The way to a student folder and to a copy's source, and the one rule for the links on it.
//
// A link on the way is followed only when root or the account that runs the program owns
// it, the rule the kernel applies in folders everyone may write (fs.protected_symlinks).
// The administrator's and the teacher's links lead where they were made to lead; a link
// a student made, anywhere on the way, leads nowhere, so that a student who owns a folder
// the way passes through cannot turn it into a link to another student's or the teacher's
// folder. Below a student folder no link is followed at all; that is the business of
// whoever walks it.
//
// The way is walked one name at a time, each name opened without following it, so that
// the link that is judged is the very link that is followed, however deep in a chain of
// links it lies.

#include <QByteArray>

namespace platform {

// Opens the folder `path`, relative to the folder `at` (or AT_FDCWD) when it is not
// absolute, with `flags` (O_DIRECTORY is added), following only the links the rule
// allows. -1 with errno set when it cannot: ELOOP when the way leads through a link
// someone else owns or after too many links, ENOTDIR when it ends at something else than
// a folder.
int openFolderOnTrustedWay(int at, const QByteArray &path, int flags);

// Opens whatever `path` names, a file or a folder, as openFolderOnTrustedWay opens a
// folder: the rule holds for every link on the way and for a link at its end, so that a
// file a copy reads is one the program could also have written to. `flags` as for
// openat; a link the rule allows at the end is followed, whatever O_NOFOLLOW says.
int openOnTrustedWay(int at, const QByteArray &path, int flags);

} // namespace platform
