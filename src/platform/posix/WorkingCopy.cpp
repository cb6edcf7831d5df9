// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/WorkingCopy.h"

#include "platform/FileCopy.h"
#include "platform/NativeName.h"
#include "platform/posix/SystemFailure.h"

#include <QFileInfo>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

bool isLeftover(QByteArrayView name, QByteArrayView work)
{
    constexpr qsizetype kTemporarySuffix = 7; // a dot and six characters
    return name == work
           || (name.size() == work.size() + kTemporarySuffix && name.startsWith(work) && name.at(work.size()) == '.');
}

} // namespace

void removeWorkingCopy(const QString &work)
{
    const QFileInfo info(work);
    const QByteArray workName = toNativeName(info.fileName());
    DIR *folder = opendir(toNativeName(info.path()).constData());
    if (!folder)
        return;
    while (const dirent *entry = readdir(folder)) {
        // Only files: a folder of that name is nobody's leftover.
        if (isLeftover(entry->d_name, workName))
            unlinkat(dirfd(folder), entry->d_name, 0);
    }
    closedir(folder);
}

MaybeFailure prepareWorkingCopy(const QString &target, const QString &work)
{
    removeWorkingCopy(work);
    if (link(toNativeName(target).constData(), toNativeName(work).constData()) == 0 || errno == ENOENT)
        return std::nullopt;
    // A file system without hard links (a FAT stick, some shares).
    return copyFileReplacing(target, work);
}

MaybeFailure commitWorkingCopy(const QString &work, const QString &target)
{
    if (rename(toNativeName(work).constData(), toNativeName(target).constData()) != 0)
        return systemFailure(FailedStep::Place, target);
    return std::nullopt;
}

} // namespace platform
