// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Copying one file into a student folder, replacing a file of the same name.

#include "platform/Failure.h"
#include "platform/SparedFolders.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>

namespace platform {

// Copies the file `source` to the full name `target`. The data are written to a new file
// beside the target that no student sees (see PreparedCopy), which is put in the target's
// place in one step only once it is complete: a copy that fails leaves an existing target
// as it was and nothing behind, and a link planted under the target's name is replaced,
// never written through. The copy keeps the source's modification time, and holes in the
// source stay holes.
//
// A replaced file stays the student's: the copy takes over the target's owner, group and
// access ACL as far as the program may set them (the owner only as root, the group only
// as a member of it), and its mode. A new file, or one in place of a link, is made as
// `cp` makes it: the source's permission bits less the umask, or the folder's default
// ACL where it has one, and the folder's group where the folder is set-group-ID.
//
// The target's folder is reached as a student folder is: a link on the way is followed
// only when root or the account that runs the program owns it. So is the source, a link
// in its own place included. The copy never carries the set-user-ID, set-group-ID or
// sticky bit, neither from the source nor from the file it replaces.
//
// Fails, saying what failed, where and why, when the source is not a plain file that can
// be read or is reached only through someone else's link, when the target's folder cannot
// be opened or written, is reached only through
// someone else's link, or is spared (SparedFolders::sparesStudentFolder), when the target
// is a folder, or when it is a file without any write bit (a read-only file): the error
// is ECANCELED when discardPreparedCopies stopped it.
MaybeFailure copyFileReplacing(const QString &source, const QString &target, const SparedFolders &spared = SparedFolders());

// What stood under a target's name when its copy was prepared: a commit that finds
// anything else there judges the target again.
struct TargetMark {
    bool present = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint32_t mode = 0;
    std::uint32_t owner = 0;
    std::uint32_t group = 0;
    std::int64_t changedSeconds = 0; // the status change time: a new mode, owner or ACL
    std::int64_t changedNanoseconds = 0;

    bool operator==(const TargetMark &) const = default;
};

// The same copy in two steps, so that copies can be made ready ahead of the moment they
// are put in place: prepareCopy writes the whole copy, with everything said above; commitCopy
// puts it in place; discarding it (or letting it go) leaves the target as it was.
//
// The copy keeps the target's folder open (by O_PATH, which asks nothing of a share) from
// the prepare to its commit, so that it is put in place in the very folder the prepare
// judged, without the way there being walked again. Where the file system offers unnamed
// files, the copy is one until its commit links it into the folder: a program that dies
// leaves nothing behind, and the copy holds a second open descriptor while it waits.
// Elsewhere it waits in a hidden file beside its target, named ".trelvix-" and a mark of
// the machine, boot and process that made it; the first copy into a folder removes the
// hidden files whose maker has ended (and nothing else, see removeLeftoversOnce).
class PreparedCopy {
public:
    PreparedCopy() = default;
    ~PreparedCopy();
    PreparedCopy(PreparedCopy &&other) noexcept;
    PreparedCopy &operator=(PreparedCopy &&other) noexcept;
    PreparedCopy(const PreparedCopy &) = delete;
    PreparedCopy &operator=(const PreparedCopy &) = delete;

    const QString &target() const { return m_target; }

private:
    friend struct PreparedCopySteps;
    void release();

    QString m_source;
    QString m_target;
    QByteArray m_folder;        // the target's folder, as prepared
    QByteArray m_name;          // the target's name in it
    QByteArray m_temporaryName; // the hidden file beside it; empty for an unnamed copy
    int m_file = -1;            // the unnamed copy, open
    int m_folderFd = -1;        // the target's folder as the prepare judged it (O_PATH)
    TargetMark m_seen;
    std::uint64_t m_generation = 0; // of the record of prepared copies, see discardPreparedCopies
};

// The failure, with nothing left behind, when the copy fails for a reason given above, or
// with ECANCELED when `stop` was set or discardPreparedCopies was called while it was
// written: both are looked at between pieces of the data, so that a large copy in hand
// stops at once.
Outcome<PreparedCopy> prepareCopy(const QString &source, const QString &target,
                                  const std::atomic_bool *stop = nullptr,
                                  const SparedFolders &spared = SparedFolders());

// Puts the prepared copy in place, judging the target at this moment: when what stands
// under its name is no longer what the prepare saw (a file made read-only, a new file, a
// folder), the prepared copy is dropped and the copy made again as copyFileReplacing
// makes it. On failure the copy is gone; the error is ECANCELED when
// discardPreparedCopies dropped it.
MaybeFailure commitCopy(PreparedCopy &&copy);

// Drops every copy prepared or being prepared so far, in every thread: their hidden files
// are removed, copies being written stop at their next piece, and none of them is put in
// place after this returns (a commit under way is waited for). What Cancel, a quit and a
// signal call; later copies are prepared anew.
void discardPreparedCopies();

// The hidden files of failed or dropped copies that could not be removed even after
// waiting a little (an SMB client answers EBUSY for a while after a file was closed), as
// full names; each is tried once more first, and the list is emptied.
QStringList takeHiddenFilesLeft();

} // namespace platform
