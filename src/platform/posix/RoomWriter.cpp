// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/RoomWriter.h"

#include "platform/NativeName.h"
#include "platform/posix/CopyPieces.h"
#include "platform/posix/Descriptor.h"
#include "platform/posix/HiddenCopies.h"
#include "platform/posix/TrustedWay.h"

#include <QByteArray>
#include <QList>

#include <cerrno>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr std::int64_t kPiece = std::int64_t(256) << 10;
constexpr std::int64_t kLargeFile = std::int64_t(1) << 20;
// The folders held open on the way; below that depth only the deepest one is held, so a
// folder nested thousands deep costs no more descriptors.
constexpr size_t kMostHeld = 32;

// A folder on the way to the files, held open by O_PATH.
struct OpenFolder {
    QByteArray path; // below the room, as on disk; empty: none held
    qsizetype depth = 0; // how many parts the path has
    Descriptor fd{-1};
    uid_t owner = 0;
    gid_t group = 0;
};

Failure failure(FailedStep step, const QString &path, int error = errno) { return Failure{step, path, error}; }

bool ownedBy(int fd, OpenFolder &folder)
{
    struct stat status {};
    if (fstat(fd, &status) != 0)
        return false;
    folder.owner = status.st_uid;
    folder.group = status.st_gid;
    return true;
}

// Opens `name` in `parent` on the trusted way; makes it first when it is missing and
// `make` says so, owned as its parent is.
Descriptor openOrMake(const OpenFolder &parent, const QByteArray &name, bool make)
{
    Descriptor next(openFolderOnTrustedWay(parent.fd.get(), name, O_PATH | O_CLOEXEC));
    if (next.isOpen() || errno != ENOENT || !make)
        return next;
    if (mkdirat(parent.fd.get(), name.constData(), 0777) == 0) {
        // Only root may give a folder away; anyone else keeps what mkdir made.
        if (fchownat(parent.fd.get(), name.constData(), parent.owner, parent.group, AT_SYMLINK_NOFOLLOW) != 0) {
        }
    } else if (errno != EEXIST) {
        return Descriptor(-1);
    }
    return Descriptor(openFolderOnTrustedWay(parent.fd.get(), name, O_PATH | O_CLOEXEC));
}

// What stands under the target's name, looked at without following a link.
struct Standing {
    bool present = false;
    bool isFile = false; // a plain file whose owner, group and mode the new one takes over
    struct stat status {};
};

bool writeAll(int file, const char *data, std::int64_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(file, data, size_t(size));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

} // namespace

struct RoomWriter::Held {
    QString roomPath;
    OpenFolder room;
    // The folders from the room down to the folder of the last file written, each held
    // open: the next file's way is walked from where it parts from the last one's.
    std::vector<OpenFolder> way;
    QByteArray buffer = QByteArray(kPiece, Qt::Uninitialized);

    const OpenFolder &last() const { return way.back(); }
    // The folder `below` (parts between "/", the student folder first).
    Outcome<Placed> reach(const QByteArray &below);
    Outcome<Placed> place(const FileFromData &file, const QByteArray &name, const DataReader &read,
                          const std::atomic_bool *stop);
    QString shown(const QByteArray &below) const { return roomPath + u'/' + fromNativeName(below); }
};

Outcome<Placed> RoomWriter::Held::reach(const QByteArray &below)
{
    if (!way.empty() && last().path == below)
        return Placed::Written;
    const QList<QByteArray> parts = below.split('/');
    // Keeps the folders the way shares with the last one.
    qsizetype kept = 0;
    while (kept < qsizetype(way.size())) {
        const QByteArray &held = way[size_t(kept)].path;
        const qsizetype length = held.size();
        if (!below.startsWith(held) || (below.size() > length && below.at(length) != '/'))
            break;
        ++kept;
    }
    way.resize(size_t(kept));
    for (qsizetype part = way.empty() ? 0 : last().depth; part < parts.size(); ++part) {
        const OpenFolder &parent = part == 0 ? room : last();
        OpenFolder next;
        next.path = part == 0 ? parts.at(0) : parent.path + '/' + parts.at(part);
        next.depth = part + 1;
        next.fd = openOrMake(parent, parts.at(part), part > 0);
        if (!next.fd.isOpen()) {
            const int error = errno;
            way.clear();
            if (part == 0 && error == ENOENT)
                return Placed::NoStudentFolder;
            return failure(FailedStep::Open, shown(next.path), error);
        }
        if (!ownedBy(next.fd.get(), next)) {
            const int error = errno;
            way.clear();
            return failure(FailedStep::Status, shown(next.path), error);
        }
        removeLeftoversOnce(next.fd.get(), toNativeName(shown(next.path)));
        if (way.size() == kMostHeld)
            way.pop_back();
        way.push_back(std::move(next));
    }
    return Placed::Written;
}

Outcome<Placed> RoomWriter::Held::place(const FileFromData &file, const QByteArray &name, const DataReader &read,
                                        const std::atomic_bool *stop)
{
    const int folder = last().fd.get();
    const QString target = roomPath + u'/' + file.path;
    const QByteArray folderPath = toNativeName(shown(last().path));

    Standing standing;
    if (fstatat(folder, name.constData(), &standing.status, AT_SYMLINK_NOFOLLOW) == 0) {
        standing.present = true;
        const mode_t kind = standing.status.st_mode & S_IFMT;
        if (kind == S_IFDIR)
            return failure(FailedStep::Write, target, EISDIR);
        // A link is replaced as itself, never written through; its place is a new file's.
        standing.isFile = kind == S_IFREG;
        if (kind != S_IFLNK && (standing.status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
            return Placed::KeptReadOnly;
        if (standing.isFile && standing.status.st_mtim.tv_sec > file.keepIfModifiedAfter)
            return Placed::KeptNewer;
    } else if (errno != ENOENT) {
        return failure(FailedStep::Status, target);
    }

    // A small file that does not fit fails as it is written; a large one is not begun.
    struct statvfs space {};
    if (file.size >= kLargeFile && fstatvfs(folder, &space) == 0
        && std::uint64_t(file.size) > std::uint64_t(space.f_bavail) * space.f_frsize)
        return failure(FailedStep::Write, target, ENOSPC);

    const mode_t mode = (file.mode & 0777) | S_IRUSR | S_IWUSR;
    std::optional<TemporaryFile> temporary = createTemporary(folder, folderPath, target, mode);
    if (!temporary)
        return failure(FailedStep::Write, target);
    Descriptor data(temporary->file);
    const QByteArray hidden = temporary->name;
    // Whatever fails from here leaves nothing: the unnamed file goes with its descriptor,
    // the hidden one is removed.
    const auto dropped = [&](FailedStep step, int error) {
        if (!hidden.isEmpty())
            removeHidden(folder, folderPath, hidden);
        return failure(step, target, error);
    };

    for (;;) {
        if (stop && stop->load())
            return dropped(FailedStep::Write, ECANCELED);
        const std::int64_t got = read(buffer.data(), kPiece);
        if (got < 0)
            return dropped(FailedStep::Read, EIO);
        if (got == 0)
            break;
        if (!writeAll(data.get(), buffer.constData(), got))
            return dropped(FailedStep::Write, errno);
    }

    if (standing.isFile) {
        if (!takeOverTarget(data.get(), folder, name, standing.status))
            return dropped(FailedStep::Write, errno);
    } else if (fchown(data.get(), last().owner, last().group) != 0) {
        // Only root gives a new file to the student; anyone else keeps what was made.
    }
    const timespec times[2] = {{0, UTIME_NOW}, {time_t(file.modified), 0}};
    if (futimens(data.get(), times) != 0)
        return dropped(FailedStep::Write, errno);

    if (hidden.isEmpty()) {
        // An unnamed file is linked straight under a free name, else beside the target
        // and renamed over it.
        if (!standing.present && linkUnnamed(data.get(), folder, name))
            return Placed::Written;
        if (!standing.present && errno != EEXIST)
            return failure(FailedStep::Place, target);
        const QByteArray beside = newHiddenName();
        CopyRecord::addHidden(folderPath, beside);
        if (!linkUnnamed(data.get(), folder, beside)) {
            const int error = errno;
            CopyRecord::dropHidden(folderPath, beside);
            return failure(FailedStep::Place, target, error);
        }
        if (renameat(folder, beside.constData(), folder, name.constData()) != 0) {
            const int error = errno;
            removeHidden(folder, folderPath, beside);
            return failure(FailedStep::Place, target, error);
        }
        CopyRecord::dropHidden(folderPath, beside);
        return Placed::Written;
    }
    // A file system that reports write errors only on close reports them now.
    if (close(data.take()) != 0)
        return dropped(FailedStep::Write, errno);
    if (renameat(folder, hidden.constData(), folder, name.constData()) != 0)
        return dropped(FailedStep::Place, errno);
    CopyRecord::dropHidden(folderPath, hidden);
    return Placed::Written;
}

RoomWriter::RoomWriter(std::unique_ptr<Held> held) : m_held(std::move(held)) {}
RoomWriter::RoomWriter(RoomWriter &&) noexcept = default;
RoomWriter &RoomWriter::operator=(RoomWriter &&) noexcept = default;
RoomWriter::~RoomWriter() = default;

Outcome<RoomWriter> RoomWriter::open(const QString &room)
{
    auto held = std::make_unique<Held>();
    held->roomPath = room;
    held->room.fd = Descriptor(openFolderOnTrustedWay(AT_FDCWD, toNativeName(room), O_PATH | O_CLOEXEC));
    if (!held->room.fd.isOpen())
        return failure(FailedStep::Open, room);
    if (!ownedBy(held->room.fd.get(), held->room))
        return failure(FailedStep::Status, room);
    return RoomWriter(std::move(held));
}

Outcome<Placed> RoomWriter::write(const FileFromData &file, const DataReader &read, const std::atomic_bool *stop)
{
    const QByteArray path = toNativeName(file.path);
    const qsizetype slash = path.lastIndexOf('/');
    if (slash <= 0 || slash == path.size() - 1)
        return Placed::NoStudentFolder;
    const Outcome<Placed> reached = m_held->reach(path.left(slash));
    if (!reached || reached.value() != Placed::Written)
        return reached;
    return m_held->place(file, path.mid(slash + 1), read, stop);
}

} // namespace platform
