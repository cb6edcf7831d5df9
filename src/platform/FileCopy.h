// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Copying one file into a student folder, replacing a file of the same name.

#include "platform/SparedFolders.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace platform {

// Copies the file `source` to the full name `target`. The data are written to a new hidden
// file beside the target, which is renamed over the target only once it is complete: a
// copy that fails leaves an existing target as it was and no partial file behind, and a
// link planted under the target's name is replaced, never written through. The copy
// keeps the source's modification time, and holes in the source stay holes.
//
// A replaced file stays the student's: the copy takes over the target's owner, group and
// access ACL as far as the program may set them (the owner only as root, the group only
// as a member of it), and its mode. A new file, or one in place of a link, is made as
// `cp` makes it: the source's permission bits less the umask, or the folder's default
// ACL where it has one, and the folder's group where the folder is set-group-ID.
//
// The target's folder is reached as a student folder is: a link on the way is followed
// only when root or the account that runs the program owns it.
//
// Fails, reporting by its result only, when the source is not a plain file that can be
// read, when the target's folder cannot be opened or written, is reached only through
// someone else's link, or is spared (SparedFolders::sparesStudentFolder), when the target
// is a folder, or when it is a file without any write bit (a read-only file).
// Sets errno when it fails.
bool copyFileReplacing(const QString &source, const QString &target, const SparedFolders &spared = SparedFolders());

// The same copy in two steps, so that copies can be made ready ahead of the moment they
// are put in place: prepareCopy writes the whole copy, with everything said above, into
// a hidden file beside the target and closes it; commitCopy renames it over the target;
// discardCopy removes it and leaves the target as it was. A prepared copy holds no
// descriptor, only its names; it takes disk room for one copy of the source until it
// is committed or discarded.
struct PreparedCopy {
    QString target;
    QByteArray folder;        // the target's folder, as prepared
    QByteArray name;          // the target's name in it
    QByteArray temporaryName; // the hidden file beside it
};

// Nothing, with errno set and no hidden file left, when the copy fails for a reason
// given above.
std::optional<PreparedCopy> prepareCopy(const QString &source, const QString &target,
                                        const SparedFolders &spared = SparedFolders());

// Renames the prepared copy over its target. When that fails the copy is discarded and
// errno set.
bool commitCopy(const PreparedCopy &copy);

void discardCopy(const PreparedCopy &copy);

} // namespace platform
