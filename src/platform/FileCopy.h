#pragma once
// Copying one file into a student folder, replacing a file of the same name.

#include <QString>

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
// Fails, reporting by its result only, when the source is not a plain file that can be
// read, when the target's folder cannot be opened or written, when the target is a folder,
// or when it is a file without any write bit (a read-only file).
bool copyFileReplacing(const QString &source, const QString &target);

} // namespace platform
