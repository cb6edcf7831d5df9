// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A file rewritten under a second name beside it, and put in its place only once the new
// content is complete: the file under its own name stays as it was until then, whatever
// happens to the program.

#include "platform/Failure.h"

#include <QString>

namespace platform {

// Gives `work` the content of `target` (a second name for the same file where the file
// system allows it, a copy otherwise; nothing when there is no target yet), after removing
// what an earlier, interrupted run left: `work` itself and the temporary files beside it
// whose names are `work`, a dot and six characters. What failed when that fails.
MaybeFailure prepareWorkingCopy(const QString &target, const QString &work);

// Renames `work` over `target` in one step.
MaybeFailure commitWorkingCopy(const QString &work, const QString &target);

// Removes `work` and the temporary files beside it named as above.
void removeWorkingCopy(const QString &work);

} // namespace platform
