// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The hidden files that copies wait in before they are put in place: their names, the
// leftovers of a program that died, and the record of those in hand, which
// discardPreparedCopies empties.

#include <QByteArray>

#include <cstdint>
#include <shared_mutex>

namespace platform {

// A new name for a hidden file: ".trelvix-", the mark of the program that makes it, and
// a random part. The mark tells the machine (a hash of its machine id and host name), the
// kernel's boot (a hash of its boot id), the namespace of process ids, the process id and
// the process's start time, each part after a "-":
// ".trelvix-HHHHHHHHHHHH-BBBBBBBBBBBB-N-P-T-R" (hexadecimal and base 36 digits).
QByteArray newHiddenName();

// Removes, the first time this process copies into `folder` (or the first time again once
// it has copied into a few thousand other folders since; open, O_PATH is enough; its path
// is `folderPath`), the hidden files that programs which have ended left there: names
// of the form above whose maker this machine can tell is gone (this machine booted since,
// or the process has ended). Nothing else is touched: a hidden file of a program still
// running, here or on another machine, another program's or a student's file whose name
// merely begins with ".trelvix-", nor a folder.
void removeLeftoversOnce(int folder, const QByteArray &folderPath);

// Removes the hidden file `name` of `folder` (whose path is `folderPath`; the path alone
// when `folder` is -1), waiting a little
// and trying again while the file system refuses (an SMB client answers EBUSY for a while
// after the file was closed); one that stays is kept for takeHiddenFilesLeft. Keeps errno.
void removeHidden(int folder, const QByteArray &folderPath, const QByteArray &name);

// The record of the copies in hand. Each copy belongs to the generation in which it was
// begun; discardPreparedCopies begins a new one, and a copy of an older generation is
// never put in place.
class CopyRecord {
public:
    static std::uint64_t generation();

    // Hidden files in hand, which discardPreparedCopies removes; by their folder's path.
    static void addHidden(const QByteArray &folderPath, const QByteArray &name);
    static void dropHidden(const QByteArray &folderPath, const QByteArray &name);

    // Held while a copy is put in place: discardPreparedCopies waits for it.
    static std::shared_lock<std::shared_mutex> holdForCommit();
};

} // namespace platform
