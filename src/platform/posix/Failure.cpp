// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Failure.h"

#include "platform/posix/SystemFailure.h"

#include <cerrno>
#include <cstring>

namespace platform {

FailureCause Failure::cause() const
{
    // Errors not listed, such as ENOENT or 0, end as Other.
    switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
        return FailureCause::AccessDenied;
    case ENOSPC:
        return FailureCause::DiskFull;
    case EDQUOT:
        return FailureCause::QuotaExceeded;
    case EIO:
    case ENOTCONN:
    case ESTALE:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ECONNABORTED:
    case ECONNRESET:
    case ETIMEDOUT:
    case ENETDOWN:
    case ENETUNREACH:
        return FailureCause::ServerGone;
    case EBUSY:
    case ETXTBSY:
    case EAGAIN:
        return FailureCause::Busy;
    case ELOOP:
        return FailureCause::LinkNotFollowed;
    // The copy code sets this errno itself when a copy is stopped or its generation has passed.
    case ECANCELED:
        return FailureCause::Cancelled;
    default:
        return FailureCause::Other;
    }
}

bool Failure::shortOfRoom() const
{
    return error == ENOSPC || error == EDQUOT;
}

// Takes errno as it stands, so call it straight after the failed step: a library call in between
// may overwrite the reason.
Failure systemFailure(FailedStep step, const QString &path) { return Failure{step, path, errno}; }

bool Failure::notAFolder() const
{
    return error == ENOTDIR;
}

QString Failure::systemText() const
{
    // strerror answers in the locale's encoding, and its buffer may be reused by a later call, so
    // the text is converted into a QString at once.
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace platform
