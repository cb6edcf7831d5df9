// SPDX-License-Identifier: GPL-3.0-or-later
#include "actions/FailureTexts.h"

#include "lang/TextCatalogue.h"

namespace actions {

namespace {

QString causeText(const platform::Failure &failure)
{
    switch (failure.cause()) {
    case platform::FailureCause::AccessDenied:
        return GET_TEXT(1550);
    case platform::FailureCause::DiskFull:
        return GET_TEXT(1551);
    case platform::FailureCause::QuotaExceeded:
        return GET_TEXT(1552);
    case platform::FailureCause::ServerGone:
        return GET_TEXT(1553);
    case platform::FailureCause::Busy:
        return GET_TEXT(1554);
    case platform::FailureCause::LinkNotFollowed:
        return GET_TEXT(1555);
    // These two causes have no numbered text of their own, so they leave the switch and are told
    // in the system's words.
    case platform::FailureCause::Cancelled:
    case platform::FailureCause::Other:
        break;
    }
    return failure.systemText();
}

} // namespace

QString failureReason(const platform::Failure &failure)
{
    // Only a failed listing or status read names its step before the cause; for every other step
    // the cause stands alone.
    switch (failure.step) {
    case platform::FailedStep::List:
        return GET_TEXT(1556) + QStringLiteral(": ") + causeText(failure);
    case platform::FailedStep::Status:
        return GET_TEXT(1557) + QStringLiteral(": ") + causeText(failure);
    default:
        return causeText(failure);
    }
}

QString failureLine(const QString &name, const platform::Failure &failure)
{
    return name + QStringLiteral("  (") + failureReason(failure) + u')';
}

QString shortList(const QStringList &lines, qsizetype total)
{
    QString list = lines.join(u'\r');
    // The replacement works on text 1541 before it is joined to the list, so a "%1" inside a file
    // or folder name stays as it is. With 5 lines and a total of 12, the number put in is 7.
    if (total > lines.size())
        list += u'\r' + GET_TEXT(1541).replace(QStringLiteral("%1"), QString::number(total - lines.size()));
    return list;
}

QString folderList(const FolderFailures &failures)
{
    QStringList lines;
    for (const FolderFailure &folder : failures.folders)
        lines.append(failureLine(folder.folder, folder.failure));
    // The list holds at most kKept folders while folderCount counts them all, so the difference is
    // the folders that were counted but not kept.
    return shortList(lines, failures.folderCount);
}

} // namespace actions
