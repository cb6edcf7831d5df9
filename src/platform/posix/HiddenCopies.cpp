// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/posix/HiddenCopies.h"

#include "platform/FaultInjection.h"
#include "platform/FileCopy.h"
#include "platform/NativeName.h"

#include <QRandomGenerator>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr QByteArrayView kHiddenPrefix = ".trelvix-";

// How long a hidden file that will not go is tried again: an SMB client refuses to remove
// a file for a moment after it was closed.
constexpr std::chrono::milliseconds kRemovalWaits[] = {std::chrono::milliseconds(20), std::chrono::milliseconds(100),
                                                       std::chrono::milliseconds(400)};

struct Record {
    std::mutex mutex;
    std::atomic<std::uint64_t> generation{1};
    std::shared_mutex commits;
    std::multiset<std::pair<QByteArray, QByteArray>> hidden; // folder path, name
    std::vector<QByteArray> left;                            // full names that stayed
    std::set<std::tuple<QByteArray, dev_t, ino_t>> searchedFolders; // by path, as inodes are reused
    pid_t markedProcess = 0;
    QByteArray processMark;
};

// Never destroyed: a run stopped while the program exits (the display lost) still drops
// and removes its hidden files after the program's other static objects are gone.
Record &record()
{
    static Record *const theRecord = new Record;
    return *theRecord;
}

// The process id and a random part: a forked child gets a mark of its own.
QByteArray processMark()
{
    Record &r = record();
    const std::lock_guard lock(r.mutex);
    if (r.markedProcess != getpid()) {
        r.markedProcess = getpid();
        r.processMark = QByteArray::number(qulonglong(r.markedProcess), 36) + '.'
                        + QByteArray::number(QRandomGenerator::global()->generate(), 36) + '-';
    }
    return r.processMark;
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

QByteArray newHiddenName()
{
    return kHiddenPrefix.toByteArray() + processMark() + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
}

void removeLeftoversOnce(int folder, const QByteArray &folderPath)
{
    struct stat status {};
    if (fstat(folder, &status) != 0)
        return;
    Record &r = record();
    {
        const std::lock_guard lock(r.mutex);
        if (!r.searchedFolders.insert({folderPath, status.st_dev, status.st_ino}).second)
            return;
    }
    const int failure = errno;
    const QByteArray own = kHiddenPrefix.toByteArray() + processMark();
    const int listing = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *entries = listing >= 0 ? fdopendir(listing) : nullptr;
    if (!entries) {
        if (listing >= 0)
            close(listing);
        errno = failure;
        return;
    }
    while (const dirent *entry = readdir(entries)) {
        const QByteArrayView name(entry->d_name);
        // Only files and links: a folder of that name is nobody's leftover.
        if (name.startsWith(kHiddenPrefix) && !name.startsWith(own) && entry->d_type != DT_DIR)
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
