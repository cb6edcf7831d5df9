// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/RemovableMedia.h"

#include <QDir>
#include <QFileInfo>

#include <pwd.h>
#include <unistd.h>

namespace platform {

// Looks for the user's own folder under /media, then under /run/media, and falls back to /media
// itself.
QString removableMediaFolder()
{
    const passwd *user = getpwuid(geteuid());
    // getpwuid gives null for an id without an account; the empty name then skips both candidates.
    const QString userName = user ? QString::fromLocal8Bit(user->pw_name) : QString();
    if (!userName.isEmpty()) {
        for (const QString &base : {QStringLiteral("/media/"), QStringLiteral("/run/media/")}) {
            const QString candidate = base + userName;
            if (QFileInfo(candidate).isDir())
                return candidate;
        }
    }
    return QStringLiteral("/media");
}

} // namespace platform
