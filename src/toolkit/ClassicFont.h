// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>

namespace toolkit {

// The forms' font: "MS Sans Serif" where installed, otherwise the sans-serif face, at a
// character height of 11 pixels.
QFont classicFont();

} // namespace toolkit
