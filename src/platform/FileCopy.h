#pragma once
// Copying one file into a student folder, replacing a file of the same name.

#include <QString>

namespace platform {

// Copies the file `source` to the full name `target`. The data are written to a new hidden
// file beside the target, which is renamed over the target only once it is complete: a
// copy that fails leaves an existing target as it was and no partial file behind, and a
// link planted under the target's name is replaced, never written through. The copy
// keeps the source's permission bits and modification time.
//
// Fails, reporting by its result only, when the source is not a plain file that can be
// read, when the target's folder cannot be opened or written, when the target is a folder,
// or when it is a file without any write bit (a read-only file).
bool copyFileReplacing(const QString &source, const QString &target);

} // namespace platform
