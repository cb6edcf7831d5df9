// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How a failure reaches the teacher in the messages that name what went wrong: the usual
// causes in short numbered texts (1550-1557), anything else in the system's own words.

#include "actions/FolderFailures.h"
#include "platform/Failure.h"

#include <QString>
#include <QStringList>

namespace actions {

// Why it failed: text 1550-1555 for the usual causes, else the system's text; a listing
// that broke off and a status that could not be read say so first (text 1556, 1557).
QString failureReason(const platform::Failure &failure);

// `name`, two blanks and the reason in round brackets.
QString failureLine(const QString &name, const platform::Failure &failure);

// The lines one below the other, followed by text 1541 ("und %1 weitere") when there were
// `total` in all and not every one is among them.
QString shortList(const QStringList &lines, qsizetype total);

// The student folders of `failures`, each with the reason of its first failure, as a
// short list.
QString folderList(const FolderFailures &failures);

} // namespace actions
