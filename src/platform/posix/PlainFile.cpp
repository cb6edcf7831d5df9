// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PlainFile.h"

#include "platform/NativeName.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

bool isPlainFile(const QString &path)
{
    struct stat status {};
    // stat follows links, so a link counts as what it points to.
    return stat(toNativeName(path).constData(), &status) == 0 && S_ISREG(status.st_mode);
}

bool opensForReading(const QString &path)
{
    // Non-blocking, so that a file swapped for a pipe since it was listed cannot stall.
    const int fd = open(toNativeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    close(fd);
    return true;
}

} // namespace platform
