// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>

namespace platform {

// The forms' font: "MS Sans Serif" where installed, otherwise the sans-serif face, at a
// character height of 11 pixels.
QFont classicFont();

} // namespace platform
