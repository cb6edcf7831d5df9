// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TOOLS95: the message box every message of the program goes through.

#include "platform/Modal.h"

#include <QString>

constexpr int MB_OK = platform::kOkAlone;
constexpr int MB_OKCANCEL = platform::kOkAndCancel;
constexpr int IDOK = platform::kAnsweredOk;
constexpr int IDCANCEL = platform::kAnsweredCancel;

namespace util {

// The caption of the program's own message boxes.
inline const QString kProgramCaption = QStringLiteral("TRELVIX");

} // namespace util

// A modal message box with that text and caption (an empty caption gives an empty title)
// and the buttons the flags name; returns IDOK or IDCANCEL. CR, LF, CR LF and LF CR each
// break the line.
int MSG_BOX(const QString &text, const QString &caption, int flags);
