// SPDX-License-Identifier: GPL-3.0-or-later
// A stand-in for a school's file server: a FUSE passthrough to a folder on this machine
// that waits a fixed time in every request, as a network file system waits for the
// server's answer, and serves requests on many threads at once, as a real client keeps
// many requests in flight. The folder is reached by paths relative to one descriptor of it.
//
// Usage: fuse-delay BACKING_FOLDER MOUNT_POINT [--delay-us N] [--threads N] [--cache-s S]
//                   [--stats FILE] [--faults FILE]
//   --delay-us  the wait in every request, in microseconds (default 1000)
//   --threads   most requests served at once (default 64)
//   --cache-s   how long the kernel may keep names and attributes (default 1, as a network
//               client keeps them for a moment; 0 asks the stand-in every time)
//   --stats     at unmount, write to FILE how many requests of each kind were served,
//               and "total N"
//   --faults    fail requests as FILE says, read again whenever it changes (a missing
//               file fails nothing), so that a share going wrong can be staged on demand.
//               One rule a line, paths relative to the mount point ("." for its root),
//               errors by name (EIO, ENOSPC, EDQUOT, EACCES, ESTALE, EBUSY) or number:
//                 list PATH N ERROR    the listing of folder PATH breaks off after N entries
//                 stat PATH ERROR      the attributes of PATH cannot be read
//                 write PATH N ERROR   writing to a file whose path begins with PATH fails
//                                      once N bytes of it have been written
//               Turning a fault off: remove its line (or the file).
// Runs in the foreground until it is unmounted (fusermount3 -u MOUNT_POINT).

#define FUSE_USE_VERSION 312
#include <fuse3/fuse.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <time.h>
#include <unistd.h>

namespace {

struct Settings {
    long delayUs = 1000;
    unsigned threads = 64;
    double cacheSeconds = 1.0;
    const char *statsFile = nullptr;
    const char *faultsFile = nullptr;
};

Settings settings;
int backingFd = -1;
thread_local bool insideListing = false;
std::mutex countsMutex;
std::map<std::string, unsigned long> requestCounts;

// Every request pays the round trip before it is served.
void roundTrip(const char *request)
{
    {
        const std::lock_guard lock(countsMutex);
        ++requestCounts[request];
    }
    timespec wait{settings.delayUs / 1000000, settings.delayUs % 1000000 * 1000};
    while (clock_nanosleep(CLOCK_MONOTONIC, 0, &wait, &wait) == EINTR) {
    }
}

// The high-level interface names every entry by its path from the mount point.
const char *relative(const char *path)
{
    return path[1] == '\0' ? "." : path + 1;
}

// The failures the faults file asks for, as it stood when last read.
struct Fault {
    std::string kind; // list, stat or write
    std::string path;
    long long after = 0; // entries listed or bytes written before it fails
    int error = EIO;
};

std::mutex faultsMutex;
std::vector<Fault> faults;
timespec faultsRead{-1, 0};
std::map<uint64_t, std::string> openPaths;      // of the files open for writing and the listings, by handle
std::map<uint64_t, long long> entriesListed;     // of the listings open, by handle

int errorNamed(const std::string &name)
{
    static const std::map<std::string, int> names{{"EIO", EIO},       {"ENOSPC", ENOSPC}, {"EDQUOT", EDQUOT},
                                                  {"EACCES", EACCES}, {"EPERM", EPERM},   {"ESTALE", ESTALE},
                                                  {"EBUSY", EBUSY},   {"ENOENT", ENOENT}, {"ENOTCONN", ENOTCONN}};
    const auto named = names.find(name);
    return named != names.end() ? named->second : std::atoi(name.c_str());
}

// Reads the faults file again when it changed; called with faultsMutex held.
void refreshFaults()
{
    struct stat status {};
    if (stat(settings.faultsFile, &status) != 0) {
        faults.clear();
        faultsRead = {-1, 0};
        return;
    }
    if (status.st_mtim.tv_sec == faultsRead.tv_sec && status.st_mtim.tv_nsec == faultsRead.tv_nsec)
        return;
    faultsRead = status.st_mtim;
    faults.clear();
    std::ifstream file(settings.faultsFile);
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream words(line);
        Fault fault;
        std::string error;
        words >> fault.kind >> fault.path;
        if (fault.kind == "list" || fault.kind == "write")
            words >> fault.after;
        words >> error;
        if (!words.fail() && (fault.kind == "list" || fault.kind == "stat" || fault.kind == "write")) {
            fault.error = errorNamed(error);
            faults.push_back(fault);
        }
    }
}

// The rule of `kind` for `path` (for writes: the first whose path begins it), if any.
const Fault *faultFor(const char *kind, const std::string &path)
{
    if (!settings.faultsFile)
        return nullptr;
    refreshFaults();
    for (const Fault &fault : faults) {
        const bool matches = fault.kind == "write" ? path.rfind(fault.path, 0) == 0 : path == fault.path;
        if (fault.kind == kind && matches)
            return &fault;
    }
    return nullptr;
}

// 0, or the error a stat of `path` fails with.
int statFault(const char *path)
{
    const std::lock_guard lock(faultsMutex);
    const Fault *fault = faultFor("stat", relative(path));
    return fault ? fault->error : 0;
}

void rememberOpen(uint64_t handle, const char *path)
{
    if (!settings.faultsFile || !path)
        return;
    const std::lock_guard lock(faultsMutex);
    openPaths[handle] = relative(path);
}

void forgetOpen(uint64_t handle)
{
    if (!settings.faultsFile)
        return;
    const std::lock_guard lock(faultsMutex);
    openPaths.erase(handle);
}

// 0, or the error a write of `size` bytes at `offset` to the open file fails with.
int writeFault(uint64_t handle, off_t offset, size_t size)
{
    if (!settings.faultsFile)
        return 0;
    const std::lock_guard lock(faultsMutex);
    const auto open = openPaths.find(handle);
    if (open == openPaths.end())
        return 0;
    const Fault *fault = faultFor("write", open->second);
    return fault && offset + static_cast<long long>(size) > fault->after ? fault->error : 0;
}

int result(int status)
{
    return status == -1 ? -errno : 0;
}

// Also every lookup of a name; those the library makes for a listing's entries are part
// of the listing's answer.
int getattrEntry(const char *path, struct stat *st, fuse_file_info *fi)
{
    if (!insideListing)
        roundTrip("getattr");
    if (path)
        if (const int fault = statFault(path))
            return -fault;
    if (fi)
        return result(fstat(static_cast<int>(fi->fh), st));
    return result(fstatat(backingFd, relative(path), st, AT_SYMLINK_NOFOLLOW));
}

int accessEntry(const char *path, int mask)
{
    roundTrip("access");
    return result(faccessat(backingFd, relative(path), mask, 0));
}

int readlinkEntry(const char *path, char *buffer, size_t size)
{
    roundTrip("readlink");
    const ssize_t length = readlinkat(backingFd, relative(path), buffer, size - 1);
    if (length == -1)
        return -errno;
    buffer[length] = '\0';
    return 0;
}

int mkdirEntry(const char *path, mode_t mode)
{
    roundTrip("mkdir");
    return result(mkdirat(backingFd, relative(path), mode));
}

int unlinkEntry(const char *path)
{
    roundTrip("unlink");
    return result(unlinkat(backingFd, relative(path), 0));
}

int rmdirEntry(const char *path)
{
    roundTrip("rmdir");
    return result(unlinkat(backingFd, relative(path), AT_REMOVEDIR));
}

int symlinkEntry(const char *target, const char *path)
{
    roundTrip("symlink");
    return result(symlinkat(target, backingFd, relative(path)));
}

int renameEntry(const char *from, const char *to, unsigned int flags)
{
    roundTrip("rename");
    return result(renameat2(backingFd, relative(from), backingFd, relative(to), flags));
}

int linkEntry(const char *from, const char *to)
{
    roundTrip("link");
    return result(linkat(backingFd, relative(from), backingFd, relative(to), 0));
}

int chmodEntry(const char *path, mode_t mode, fuse_file_info *fi)
{
    roundTrip("chmod");
    if (fi)
        return result(fchmod(static_cast<int>(fi->fh), mode));
    return result(fchmodat(backingFd, relative(path), mode, 0));
}

int chownEntry(const char *path, uid_t uid, gid_t gid, fuse_file_info *fi)
{
    roundTrip("chown");
    if (fi)
        return result(fchown(static_cast<int>(fi->fh), uid, gid));
    return result(fchownat(backingFd, relative(path), uid, gid, AT_SYMLINK_NOFOLLOW));
}

int truncateEntry(const char *path, off_t size, fuse_file_info *fi)
{
    roundTrip("truncate");
    if (fi)
        return result(ftruncate(static_cast<int>(fi->fh), size));
    const int fd = openat(backingFd, relative(path), O_WRONLY | O_CLOEXEC);
    if (fd == -1)
        return -errno;
    const int status = result(ftruncate(fd, size));
    close(fd);
    return status;
}

int utimensEntry(const char *path, const timespec times[2], fuse_file_info *fi)
{
    roundTrip("utimens");
    if (fi)
        return result(futimens(static_cast<int>(fi->fh), times));
    return result(utimensat(backingFd, relative(path), times, AT_SYMLINK_NOFOLLOW));
}

int createEntry(const char *path, mode_t mode, fuse_file_info *fi)
{
    roundTrip("create");
    const int fd = openat(backingFd, relative(path), fi->flags | O_CLOEXEC, mode);
    if (fd == -1)
        return -errno;
    fi->fh = static_cast<uint64_t>(fd);
    rememberOpen(fi->fh, path);
    return 0;
}

int openEntry(const char *path, fuse_file_info *fi)
{
    roundTrip("open");
    const int fd = openat(backingFd, relative(path), fi->flags | O_CLOEXEC);
    if (fd == -1)
        return -errno;
    fi->fh = static_cast<uint64_t>(fd);
    if ((fi->flags & O_ACCMODE) != O_RDONLY)
        rememberOpen(fi->fh, path);
    return 0;
}

int readEntry(const char *, char *buffer, size_t size, off_t offset, fuse_file_info *fi)
{
    roundTrip("read");
    const ssize_t got = pread(static_cast<int>(fi->fh), buffer, size, offset);
    return got == -1 ? -errno : static_cast<int>(got);
}

int writeEntry(const char *, const char *buffer, size_t size, off_t offset, fuse_file_info *fi)
{
    roundTrip("write");
    if (const int fault = writeFault(fi->fh, offset, size))
        return -fault;
    const ssize_t put = pwrite(static_cast<int>(fi->fh), buffer, size, offset);
    return put == -1 ? -errno : static_cast<int>(put);
}

int statfsEntry(const char *, struct statvfs *st)
{
    roundTrip("statfs");
    return result(fstatvfs(backingFd, st));
}

int releaseEntry(const char *, fuse_file_info *fi)
{
    roundTrip("release");
    forgetOpen(fi->fh);
    close(static_cast<int>(fi->fh));
    return 0;
}

int fsyncEntry(const char *, int dataOnly, fuse_file_info *fi)
{
    roundTrip("fsync");
    const int fd = static_cast<int>(fi->fh);
    return result(dataOnly ? fdatasync(fd) : fsync(fd));
}

int opendirEntry(const char *path, fuse_file_info *fi)
{
    roundTrip("opendir");
    const int fd = openat(backingFd, relative(path), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd == -1)
        return -errno;
    DIR *folder = fdopendir(fd);
    if (!folder) {
        const int error = errno;
        close(fd);
        return -error;
    }
    fi->fh = reinterpret_cast<uint64_t>(folder);
    if (settings.faultsFile) {
        const std::lock_guard lock(faultsMutex);
        openPaths[fi->fh] = relative(path);
    }
    return 0;
}

// Whether the entry `name` of the listing open as `handle` has a stat rule.
bool entryStatFault(uint64_t handle, const char *name)
{
    if (!settings.faultsFile)
        return false;
    const std::lock_guard lock(faultsMutex);
    const auto open = openPaths.find(handle);
    if (open == openPaths.end())
        return false;
    const std::string path = open->second == "." ? std::string(name) : open->second + '/' + name;
    return faultFor("stat", path) != nullptr;
}

// Whether the listing open as `handle` is to break off now, having listed as many entries
// as its rule lets it; its error in `error`. Counts the entry about to be listed.
bool listingBreaksOff(uint64_t handle, off_t offset, int &error)
{
    if (!settings.faultsFile)
        return false;
    const std::lock_guard lock(faultsMutex);
    const auto open = openPaths.find(handle);
    if (open == openPaths.end())
        return false;
    const Fault *fault = faultFor("list", open->second);
    long long &listed = entriesListed[handle];
    if (offset == 0)
        listed = 0;
    if (!fault || listed < fault->after) {
        ++listed;
        return false;
    }
    error = fault->error;
    return true;
}

// A network client fetches a folder's listing with every entry's attributes (SMB's
// directory query, NFS's READDIRPLUS), so that the names listed need no round trip of
// their own afterwards. The kernel asks for the listing a page at a time; only the first
// page is a round trip, the server having sent the whole listing at once.
int readdirEntry(const char *, void *buffer, fuse_fill_dir_t fill, off_t offset, fuse_file_info *fi,
                 fuse_readdir_flags flags)
{
    if (offset == 0)
        roundTrip("readdir");
    DIR *folder = reinterpret_cast<DIR *>(fi->fh);
    const bool withAttributes = flags & FUSE_READDIR_PLUS;
    if (offset == 0)
        rewinddir(folder);
    else
        seekdir(folder, offset);
    for (bool filled = false;; filled = true) {
        // A listing that breaks off: the entries already in this answer go out, and the
        // next request for the listing fails.
        int error = 0;
        if (listingBreaksOff(fi->fh, filled ? 1 : offset, error))
            return filled ? 0 : -error;
        errno = 0;
        const dirent *entry = readdir(folder);
        if (!entry)
            return -errno;
        struct stat st {};
        st.st_ino = entry->d_ino;
        st.st_mode = static_cast<mode_t>(DTTOIF(entry->d_type));
        // An entry whose attributes cannot be read is listed without them, so that it is
        // looked up, and fails, on its own.
        const bool unreadable = entryStatFault(fi->fh, entry->d_name);
        if (unreadable)
            st.st_mode = 0;
        const bool complete = withAttributes && !unreadable
                              && fstatat(dirfd(folder), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0;
        // The library looks the entry up for the kernel, which is part of this answer.
        insideListing = true;
        const bool full = fill(buffer, entry->d_name, &st, telldir(folder),
                               complete ? FUSE_FILL_DIR_PLUS : fuse_fill_dir_flags{});
        insideListing = false;
        if (full)
            return 0;
    }
}

int releasedirEntry(const char *, fuse_file_info *fi)
{
    roundTrip("releasedir");
    if (settings.faultsFile) {
        const std::lock_guard lock(faultsMutex);
        openPaths.erase(fi->fh);
        entriesListed.erase(fi->fh);
    }
    closedir(reinterpret_cast<DIR *>(fi->fh));
    return 0;
}

void *initConnection(fuse_conn_info *, fuse_config *config)
{
    config->use_ino = 1;
    config->nullpath_ok = 1;
    // Open files stay open in the backing folder; no hidden ".fuse_hidden" copies.
    config->hard_remove = 1;
    config->entry_timeout = settings.cacheSeconds;
    config->attr_timeout = settings.cacheSeconds;
    config->negative_timeout = 0;
    return nullptr;
}

fuse_operations operations()
{
    fuse_operations ops{};
    ops.getattr = getattrEntry;
    ops.readlink = readlinkEntry;
    ops.mkdir = mkdirEntry;
    ops.unlink = unlinkEntry;
    ops.rmdir = rmdirEntry;
    ops.symlink = symlinkEntry;
    ops.rename = renameEntry;
    ops.link = linkEntry;
    ops.chmod = chmodEntry;
    ops.chown = chownEntry;
    ops.truncate = truncateEntry;
    ops.open = openEntry;
    ops.read = readEntry;
    ops.write = writeEntry;
    ops.statfs = statfsEntry;
    ops.release = releaseEntry;
    ops.fsync = fsyncEntry;
    ops.opendir = opendirEntry;
    ops.readdir = readdirEntry;
    ops.releasedir = releasedirEntry;
    ops.init = initConnection;
    ops.access = accessEntry;
    ops.create = createEntry;
    ops.utimens = utimensEntry;
    return ops;
}

[[noreturn]] void usage()
{
    std::fputs("usage: fuse-delay BACKING_FOLDER MOUNT_POINT [--delay-us N] [--threads N] "
               "[--cache-s S] [--stats FILE] [--faults FILE]\n",
               stderr);
    std::exit(2);
}

} // namespace

int main(int argc, char **argv)
{
    const char *positional[2] = {};
    int positionals = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option.rfind("--", 0) != 0) {
            if (positionals == 2)
                usage();
            positional[positionals++] = argv[i];
            continue;
        }
        if (i + 1 == argc)
            usage();
        const char *value = argv[++i];
        if (option == "--delay-us")
            settings.delayUs = std::atol(value);
        else if (option == "--threads")
            settings.threads = static_cast<unsigned>(std::atoi(value));
        else if (option == "--cache-s")
            settings.cacheSeconds = std::atof(value);
        else if (option == "--stats")
            settings.statsFile = value;
        else if (option == "--faults")
            settings.faultsFile = value;
        else
            usage();
    }
    if (positionals != 2 || settings.delayUs < 0 || settings.threads == 0 || settings.cacheSeconds < 0)
        usage();

    backingFd = open(positional[0], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (backingFd == -1) {
        std::perror(positional[0]);
        return 1;
    }
    // The default slack of 50 microseconds would lengthen every short wait noticeably;
    // the threads of the loop inherit this setting.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);

    // As on a network share, the server checks permissions, not the kernel (which would
    // fetch a folder's attributes again before every change in it). Only the user who
    // mounted it (root) can reach the mount.
    char name[] = "fuse-delay";
    char optionFlag[] = "-o";
    char mountOptions[] = "fsname=fuse-delay";
    char *fuseArgv[] = {name, optionFlag, mountOptions, nullptr};
    fuse_args args = FUSE_ARGS_INIT(3, fuseArgv);
    const fuse_operations ops = operations();
    fuse *fs = fuse_new(&args, &ops, sizeof ops, nullptr);
    if (!fs)
        return 1;
    if (fuse_mount(fs, positional[1]) != 0) {
        fuse_destroy(fs);
        return 1;
    }
    fuse_set_signal_handlers(fuse_get_session(fs));

    fuse_loop_config *loop = fuse_loop_cfg_create();
    fuse_loop_cfg_set_max_threads(loop, settings.threads);
    // Idle threads are kept, so that a burst of requests finds them waiting.
    fuse_loop_cfg_set_idle_threads(loop, settings.threads);
    const int status = fuse_loop_mt(fs, loop);
    fuse_loop_cfg_destroy(loop);

    fuse_remove_signal_handlers(fuse_get_session(fs));
    fuse_unmount(fs);
    fuse_destroy(fs);
    if (settings.statsFile) {
        if (FILE *stats = std::fopen(settings.statsFile, "w")) {
            unsigned long total = 0;
            for (const auto &[request, count] : requestCounts) {
                std::fprintf(stats, "%s %lu\n", request.c_str(), count);
                total += count;
            }
            std::fprintf(stats, "total %lu\n", total);
            std::fclose(stats);
        }
    }
    return status == 0 ? 0 : 1;
}
