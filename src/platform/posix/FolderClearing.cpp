// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FolderClearing.h"

#include "platform/EntryNames.h"
#include "platform/FaultInjection.h"
#include "platform/NativeName.h"
#include "platform/posix/TrustedWay.h"

#include <QByteArray>

#include <algorithm>
#include <cerrno>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Error policy: every failure is about one entry and is handled where it happens. An
// entry that stays is told to the caller and the clearing goes on with the next one;
// an entry that vanished meanwhile is no failure. Only when the way back up the tree
// can no longer be trusted does the clearing of this folder stop, and it says where.
//
// Every call is relative to the descriptor of the folder it acts in, and no call below
// the cleared folder follows a link, so a folder swapped for a link cannot redirect the
// clearing. The tree is walked with an explicit stack of levels, never by recursion.

namespace platform {

namespace {

// The levels nearest the deepest keep their descriptors open; those further up are
// closed, and the way back to them goes through ".." with a check of device and inode.
// A tree of any depth thus needs a bounded number of descriptors, and a tree no deeper
// than this never reopens anything.
constexpr std::size_t kOpenLevelsKept = 64;

// One folder on the path from the cleared folder down to the one being worked on.
struct Level {
    int fd = -1; // -1 once closed to save descriptors
    dev_t device = 0;
    ino_t inode = 0;
    QByteArray name;      // its name in the level above; empty for the cleared folder
    qsizetype pathLength; // the length of its full name at the start of Clearing::m_path
    std::vector<QByteArray> subfolders; // still to be cleared, the next one at the back
};

// A real folder, never a link to one. Some file systems leave the kind of an entry
// unknown; then the entry itself is asked.
bool isFolder(int folderFd, const dirent &entry)
{
    if (entry.d_type != DT_UNKNOWN)
        return entry.d_type == DT_DIR;
    struct stat status;
    return fstatat(folderFd, entry.d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(status.st_mode);
}

QString joinName(const QString &folder, const char *name)
{
    return folder.endsWith(u'/') ? folder + fromNativeName(name) : folder + u'/' + fromNativeName(name);
}

// Gives the folder being emptied its owner write bit back (the "archive only" of the
// classic file system); failure is ignored. True when the bit was given now, so that a
// failed removal is worth another try. Only ever a folder: on Linux a file's own mode
// plays no part in removing it, and a hard link shares it with a file outside the room.
bool makeFolderWritable(int folderFd, const QString &folderName)
{
    if (injectedFault(FileStep::MakeWritable, folderName) != 0)
        return false;
    struct stat status;
    if (fstat(folderFd, &status) != 0 || (status.st_mode & S_IWUSR) != 0)
        return false;
    return fchmod(folderFd, (status.st_mode & 07777) | S_IWUSR) == 0;
}

// Removes one entry from its folder: 0, or the errno of the failure.
int removeEntry(int folderFd, const char *name, const QString &fullName, FileStep step)
{
    if (const int injected = injectedFault(step, fullName))
        return injected;
    const int flags = step == FileStep::RemoveFolder ? AT_REMOVEDIR : 0;
    return unlinkat(folderFd, name, flags) == 0 ? 0 : errno;
}

// removeEntry, once more when access was denied and the folder `folderName` has just
// been given its write bit back.
int removeEntryFrom(int folderFd, const QString &folderName, const char *name, const QString &fullName, FileStep step)
{
    const int error = removeEntry(folderFd, name, fullName, step);
    if ((error != EACCES && error != EPERM) || !makeFolderWritable(folderFd, folderName))
        return error;
    return removeEntry(folderFd, name, fullName, step);
}

class Clearing {
public:
    Clearing(bool withSubfolders, const SparedFolders &spared, const StayedEntryHandler &stayed)
        : m_withSubfolders(withSubfolders)
        , m_spared(spared)
        , m_stayed(stayed)
    {
    }
    ~Clearing() { closeAll(); }
    Clearing(const Clearing &) = delete;
    Clearing &operator=(const Clearing &) = delete;

    void run(const QString &folder);

private:
    void enter(int fd, QByteArray name);
    void sweep(Level &level);
    void descend();
    void leave();
    int reopen(Level &level, int childFd) const;
    void tell(FailedStep step, const QString &fullName, int error) const { m_stayed(Failure{step, fullName, error}); }
    void deleteFile(int folderFd, const char *name);
    void closeAll();

    const bool m_withSubfolders;
    const SparedFolders &m_spared;
    const StayedEntryHandler &m_stayed;
    QString m_path; // the full name of the deepest level
    std::vector<Level> m_levels;
};

void Clearing::run(const QString &folder)
{
    // The cleared folder itself is reached through the links the way to it allows.
    const QByteArray nativeName = toNativeName(folder);
    const int fd = openFolderOnTrustedWay(AT_FDCWD, nativeName, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        // A student folder kept elsewhere whose link leads nowhere is not cleared, and
        // says so; a student folder that is gone has nothing left to clear.
        struct stat itself;
        const bool danglingLink = error == ENOENT && lstat(nativeName.constData(), &itself) == 0 && S_ISLNK(itself.st_mode);
        if ((error != ENOENT && error != ENOTDIR) || danglingLink)
            tell(FailedStep::Open, folder, error);
        return;
    }
    m_path = folder;
    while (m_path.size() > 1 && m_path.endsWith(u'/'))
        m_path.chop(1);
    enter(fd, QByteArray());
    while (!m_levels.empty()) {
        if (m_levels.back().subfolders.empty())
            leave();
        else
            descend();
    }
}

// Makes the open folder `fd` the deepest level and runs pass 1 on it. A spared folder is
// judged by what was opened, so that swapping a folder for a link to the teacher's
// folder just before it is opened gains nothing. Only the cleared folder itself can lie
// in one of the teacher's kept folders; what lies below it lies where it does.
void Clearing::enter(int fd, QByteArray name)
{
    struct stat status;
    const bool known = fstat(fd, &status) == 0;
    const int error = known ? EACCES : errno;
    if (!known || (m_levels.empty() ? m_spared.sparesStudentFolder(QStringLiteral("/proc/self/fd/%1").arg(fd))
                                    : m_spared.spares(status.st_dev, status.st_ino))) {
        close(fd);
        tell(known ? FailedStep::Open : FailedStep::Status, m_path, error);
        if (!m_levels.empty())
            m_path.truncate(m_levels.back().pathLength);
        return;
    }
    if (m_levels.size() >= kOpenLevelsKept) {
        Level &far = m_levels[m_levels.size() - kOpenLevelsKept];
        if (far.fd >= 0) {
            close(far.fd);
            far.fd = -1;
        }
    }
    m_levels.push_back(Level{fd, status.st_dev, status.st_ino, std::move(name), m_path.size(), {}});
    sweep(m_levels.back());
}

// Pass 1: every entry that is not a real folder goes at once; with subfolders, the real
// folders that are not hidden are noted for pass 2.
void Clearing::sweep(Level &level)
{
    // The stream gets a descriptor of its own: closing the stream closes it, and the
    // level's descriptor stays in use for pass 2.
    const int streamFd = fcntl(level.fd, F_DUPFD_CLOEXEC, 0);
    DIR *stream = streamFd >= 0 ? fdopendir(streamFd) : nullptr;
    if (!stream) {
        const int error = errno;
        if (streamFd >= 0)
            close(streamFd);
        tell(FailedStep::List, m_path, error);
        return;
    }
    int brokeOff = 0;
    for (;;) {
        errno = 0;
        const dirent *entry = readdir(stream);
        if (!entry) {
            brokeOff = errno;
            break;
        }
        const char *name = entry->d_name;
        if (isDotEntry(name))
            continue;
        if (faultsInjected() && (brokeOff = injectedFault(FileStep::ListEntry, joinName(m_path, name))) != 0)
            break;
        if (!isFolder(level.fd, *entry))
            deleteFile(level.fd, name);
        else if (m_withSubfolders && !isHiddenName(name))
            level.subfolders.emplace_back(name);
    }
    // A listing that broke off (the share gone away) leaves the folder's other entries
    // unseen: the folder itself is named, where the clearing met it.
    if (brokeOff == 0)
        brokeOff = injectedFault(FileStep::ReadFolder, m_path);
    if (brokeOff != 0)
        tell(FailedStep::List, m_path, brokeOff);
    closedir(stream);
    std::reverse(level.subfolders.begin(), level.subfolders.end());
}

// Pass 2, one step down: enters the deepest level's next subfolder.
void Clearing::descend()
{
    Level &parent = m_levels.back();
    QByteArray name = std::move(parent.subfolders.back());
    parent.subfolders.pop_back();
    const int fd = openat(parent.fd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOTDIR || error == ELOOP)
            deleteFile(parent.fd, name.constData()); // swapped for a link or a file since pass 1
        else if (error != ENOENT)
            tell(FailedStep::Open, joinName(m_path, name.constData()), error);
        return;
    }
    m_path = joinName(m_path, name.constData());
    enter(fd, std::move(name));
}

// Pass 2, one step up: the deepest level is empty as far as it goes; it is closed and
// removed from the level above, except the cleared folder itself, which stays.
void Clearing::leave()
{
    Level done = std::move(m_levels.back());
    m_levels.pop_back();
    if (m_levels.empty()) {
        close(done.fd);
        return;
    }
    Level &parent = m_levels.back();
    const int unreachable = parent.fd >= 0 ? 0 : reopen(parent, done.fd);
    close(done.fd);
    const QString fullName = m_path;
    m_path.truncate(parent.pathLength);
    if (unreachable != 0) {
        tell(FailedStep::Open, m_path, unreachable);
        closeAll();
        return;
    }
    const int error = removeEntryFrom(parent.fd, m_path, done.name.constData(), fullName, FileStep::RemoveFolder);
    // A folder that is not empty holds what stays by rule or was told of already.
    if (error != 0 && error != ENOTEMPTY && error != EEXIST && error != ENOENT)
        tell(FailedStep::Remove, fullName, error);
}

// The way back up to a level whose descriptor was closed: the ".." of the folder below
// it, taken only when it is still the same folder, so that a folder moved elsewhere
// during the run cannot lead the clearing out of the tree. 0, or the error: ENOENT when
// the folder above is no longer the one that was left.
int Clearing::reopen(Level &level, int childFd) const
{
    const int fd = openat(childFd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    struct stat status;
    if (fstat(fd, &status) == 0 && status.st_dev == level.device && status.st_ino == level.inode) {
        level.fd = fd;
        return 0;
    }
    close(fd);
    return ENOENT;
}

// Deletes a file or link from the folder `folderFd` of the deepest level.
void Clearing::deleteFile(int folderFd, const char *name)
{
    const QString fullName = joinName(m_path, name);
    const int error = removeEntryFrom(folderFd, m_path, name, fullName, FileStep::DeleteFile);
    if (error != 0 && error != ENOENT)
        tell(FailedStep::Remove, fullName, error);
}

void Clearing::closeAll()
{
    for (const Level &level : m_levels) {
        if (level.fd >= 0)
            close(level.fd);
    }
    m_levels.clear();
}

} // namespace

void clearFolder(const QString &folder, bool withSubfolders, const SparedFolders &spared,
                 const StayedEntryHandler &stayed)
{
    Clearing(withSubfolders, spared, stayed).run(folder);
}

} // namespace platform
