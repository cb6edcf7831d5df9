// SPDX-License-Identifier: GPL-3.0-or-later
// TOOLS95: MSG_BOX.
#include "util/MSG_BOX.h"

#include "platform/Modal.h"

int MSG_BOX(const QString &text, const QString &caption, int flags)
{
    // Asks for the Modal at each call, so the one then in force answers.
    return platform::modal().messageBox(text, caption, flags);
}
