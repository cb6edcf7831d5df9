// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/posix/HiddenCopies.h"

#include "platform/FaultInjection.h"
#include "platform/FileCopy.h"
#include "platform/NativeName.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <deque>
#include <limits>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr QByteArrayView kHiddenPrefix = ".trelvix-";

// How long a hidden file that will not go is tried again: an SMB client refuses to remove
// a file for a moment after it was closed.
constexpr std::chrono::milliseconds kRemovalWaits[] = {std::chrono::milliseconds(20), std::chrono::milliseconds(100),
                                                       std::chrono::milliseconds(400)};

// Who made a hidden copy, told by its name, so that another program that finds it can tell
// whether its maker still runs: the machine (a hash of its machine id and host name), the
// boot of its kernel (a hash of the boot id), the namespace its process ids count in, and
// the process (its id and its start time after the boot, which no later process of the
// same boot shares).
struct Maker {
    QByteArray host;
    QByteArray boot;
    QByteArray processIds;
    QByteArray process;
    QByteArray started;

    bool operator==(const Maker &) const = default;
};

using SearchedFolder = std::tuple<QByteArray, dev_t, ino_t>; // by path, as inodes are reused

// The folders searched for leftovers lately, the oldest forgotten first, so that the
// record stays the same size however many folders a run writes into: a folder met again
// after that is searched again, which removes nothing that the first search left.
class SearchedFolders {
public:
    // False when `folder` is searched already.
    bool add(SearchedFolder folder)
    {
        const auto [at, added] = m_folders.insert(std::move(folder));
        if (!added)
            return false;
        m_order.push_back(at);
        if (m_order.size() > kKept) {
            m_folders.erase(m_order.front());
            m_order.pop_front();
        }
        return true;
    }

private:
    static constexpr std::size_t kKept = 4096;
    std::set<SearchedFolder> m_folders;
    std::deque<std::set<SearchedFolder>::iterator> m_order;
};

struct Record {
    std::mutex mutex;
    std::atomic<std::uint64_t> generation{1};
    std::shared_mutex commits;
    std::multiset<std::pair<QByteArray, QByteArray>> hidden; // folder path, name
    std::vector<QByteArray> left;                            // full names that stayed
    SearchedFolders searchedFolders;
    pid_t markedProcess = 0;
    Maker maker;
};

// Never destroyed: a run stopped while the program exits (the display lost) still drops
// and removes its hidden files after the program's other static objects are gone.
Record &record()
{
    static Record *const theRecord = new Record;
    return *theRecord;
}

QByteArray firstLineOf(const char *file)
{
    QFile opened(QString::fromLatin1(file));
    return opened.open(QIODevice::ReadOnly) ? opened.readLine(4096).trimmed() : QByteArray();
}

// 12 hexadecimal digits that stand for `identity` and tell nothing of it.
QByteArray shortHash(const QByteArray &identity)
{
    return QCryptographicHash::hash("trelvix hidden copy\n" + identity, QCryptographicHash::Sha256).toHex().left(12);
}

QByteArray inBase36(qulonglong number) { return QByteArray::number(number, 36); }

// The start time of process `process` in clock ticks after the boot, in base 36; empty
// when it cannot be read (no such process, or one this account may not look at).
QByteArray startOf(const QByteArray &process)
{
    const QByteArray stat = firstLineOf(("/proc/" + process + "/stat").constData());
    // The command name, in parentheses, may hold blanks: the fields are counted after it.
    const qsizetype nameEnd = stat.lastIndexOf(')');
    if (nameEnd < 0)
        return QByteArray();
    const QList<QByteArray> fields = stat.mid(nameEnd + 2).split(' ');
    constexpr qsizetype kStartTime = 19; // field 22 of the line, the 20th after the name
    bool isNumber = false;
    const qulonglong ticks = fields.size() > kStartTime ? fields.at(kStartTime).toULongLong(&isNumber) : 0;
    return isNumber ? inBase36(ticks) : QByteArray();
}

Maker thisProcess()
{
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    const QByteArray bootId = firstLineOf("/proc/sys/kernel/random/boot_id");
    const QByteArray machineId = firstLineOf("/etc/machine-id");
    struct stat processIds {};
    stat("/proc/self/ns/pid", &processIds);
    const QByteArray process = QByteArray::number(qulonglong(getpid()));
    // Without a machine id a later boot cannot tell the machine again: each boot is a
    // machine of its own then.
    return {shortHash((machineId.isEmpty() ? bootId : machineId) + '\n' + host), shortHash(bootId),
            inBase36(qulonglong(processIds.st_ino)), inBase36(qulonglong(getpid())), startOf(process)};
}

// This process's maker mark, found anew in a forked child.
Maker ownMaker()
{
    Record &r = record();
    const std::lock_guard lock(r.mutex);
    if (r.markedProcess != getpid()) {
        r.markedProcess = getpid();
        r.maker = thisProcess();
    }
    return r.maker;
}

QByteArray nameFor(const Maker &maker, quint64 random)
{
    return kHiddenPrefix.toByteArray() + maker.host + '-' + maker.boot + '-' + maker.processIds + '-' + maker.process
           + '-' + (maker.started.isEmpty() ? QByteArray("0") : maker.started) + '-' + inBase36(random);
}

bool isBase36(QByteArrayView part, qsizetype exactSize = 0)
{
    if (part.isEmpty() || (exactSize > 0 && part.size() != exactSize) || part.size() > 13)
        return false;
    for (const char c : part) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z')))
            return false;
    }
    return true;
}

// The maker of the hidden copy `name`; nothing when TRELVIX could not have made that name
// (a student's ".trelvix-notizen.txt", a hidden copy of an older version, which carries no
// maker).
std::optional<Maker> makerOf(QByteArrayView name)
{
    if (!name.startsWith(kHiddenPrefix))
        return std::nullopt;
    const QList<QByteArray> parts = name.sliced(kHiddenPrefix.size()).toByteArray().split('-');
    if (parts.size() != 6 || !isBase36(parts[0], 12) || !isBase36(parts[1], 12))
        return std::nullopt;
    for (const QByteArray &part : parts) {
        if (!isBase36(part))
            return std::nullopt;
    }
    return Maker{parts[0], parts[1], parts[2], parts[3], parts[4] == "0" ? QByteArray() : parts[4]};
}

// Whether the program that made a hidden copy has ended, as far as this machine can tell:
// this machine has booted since, or the process is gone from this boot (no process of
// that id, or one started at another time). A copy made on another machine, or in other
// process ids (another container), is never judged ended: its maker may be writing it.
bool makerHasEnded(const Maker &maker, const Maker &own)
{
    if (maker.host != own.host)
        return false;
    if (maker.boot != own.boot)
        return true;
    if (maker.processIds != own.processIds || maker == own)
        return false;
    bool isNumber = false;
    const qulonglong process = maker.process.toULongLong(&isNumber, 36);
    if (!isNumber || process == 0 || process > qulonglong(std::numeric_limits<pid_t>::max()))
        return false;
    if (kill(pid_t(process), 0) != 0 && errno == ESRCH)
        return true;
    // The process exists: it is the maker unless it began at another time.
    const QByteArray started = startOf(QByteArray::number(process));
    return !started.isEmpty() && !maker.started.isEmpty() && started != maker.started;
}

QByteArray fullName(const QByteArray &folderPath, const QByteArray &name)
{
    return folderPath.endsWith('/') ? folderPath + name : folderPath + '/' + name;
}

bool removeOnce(int folder, const QByteArray &folderPath, const QByteArray &name)
{
    if (const int fault = injectedFault(FileStep::RemoveHiddenCopy, fromNativeName(fullName(folderPath, name)))) {
        errno = fault;
        return false;
    }
    const bool byPath = folder < 0;
    return unlinkat(byPath ? AT_FDCWD : folder, (byPath ? fullName(folderPath, name) : name).constData(), 0) == 0
           || errno == ENOENT;
}

// Removes the hidden file; one that stays is kept for takeHiddenFilesLeft.
void removeWithPatience(int folder, const QByteArray &folderPath, const QByteArray &name)
{
    if (removeOnce(folder, folderPath, name))
        return;
    for (const std::chrono::milliseconds wait : kRemovalWaits) {
        std::this_thread::sleep_for(wait);
        if (removeOnce(folder, folderPath, name))
            return;
    }
    Record &r = record();
    const std::lock_guard lock(r.mutex);
    r.left.push_back(fullName(folderPath, name));
}

} // namespace

QByteArray newHiddenName() { return nameFor(ownMaker(), QRandomGenerator::global()->generate64()); }

void removeLeftoversOnce(int folder, const QByteArray &folderPath)
{
    struct stat status {};
    if (fstat(folder, &status) != 0)
        return;
    Record &r = record();
    {
        const std::lock_guard lock(r.mutex);
        if (!r.searchedFolders.add({folderPath, status.st_dev, status.st_ino}))
            return;
    }
    const int failure = errno;
    const Maker own = ownMaker();
    const int listing = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *entries = listing >= 0 ? fdopendir(listing) : nullptr;
    if (!entries) {
        if (listing >= 0)
            close(listing);
        errno = failure;
        return;
    }
    while (const dirent *entry = readdir(entries)) {
        // Only files and links: a folder of that name is nobody's leftover (and unlinkat
        // without AT_REMOVEDIR removes none).
        const std::optional<Maker> maker = makerOf(entry->d_name);
        if (maker && entry->d_type != DT_DIR && makerHasEnded(*maker, own))
            unlinkat(dirfd(entries), entry->d_name, 0);
    }
    closedir(entries);
    errno = failure;
}

void removeHidden(int folder, const QByteArray &folderPath, const QByteArray &name)
{
    const int failure = errno;
    removeWithPatience(folder, folderPath, name);
    CopyRecord::dropHidden(folderPath, name);
    errno = failure;
}

std::uint64_t CopyRecord::generation() { return record().generation.load(); }

void CopyRecord::addHidden(const QByteArray &folderPath, const QByteArray &name)
{
    Record &r = record();
    const std::lock_guard lock(r.mutex);
    r.hidden.insert({folderPath, name});
}

void CopyRecord::dropHidden(const QByteArray &folderPath, const QByteArray &name)
{
    Record &r = record();
    const std::lock_guard lock(r.mutex);
    const auto found = r.hidden.find({folderPath, name});
    if (found != r.hidden.end())
        r.hidden.erase(found);
}

std::shared_lock<std::shared_mutex> CopyRecord::holdForCommit() { return std::shared_lock(record().commits); }

void discardPreparedCopies()
{
    Record &r = record();
    std::multiset<std::pair<QByteArray, QByteArray>> hidden;
    {
        const std::unique_lock commits(r.commits);
        const std::lock_guard lock(r.mutex);
        ++r.generation;
        hidden = std::exchange(r.hidden, {});
    }
    const int failure = errno;
    for (const auto &[folderPath, name] : hidden)
        removeWithPatience(-1, folderPath, name);
    errno = failure;
}

QStringList takeHiddenFilesLeft()
{
    std::vector<QByteArray> left;
    {
        Record &r = record();
        const std::lock_guard lock(r.mutex);
        left = std::exchange(r.left, {});
    }
    QStringList stayed;
    for (const QByteArray &name : left) {
        const int fault = injectedFault(FileStep::RemoveHiddenCopy, fromNativeName(name));
        if (fault != 0 || (unlink(name.constData()) != 0 && errno != ENOENT))
            stayed << fromNativeName(name);
    }
    return stayed;
}

} // namespace platform
