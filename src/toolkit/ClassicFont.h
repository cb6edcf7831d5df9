#pragma once

#include <QFont>

namespace platform {

// The forms' font: "MS Sans Serif" where installed, otherwise the sans-serif face, at a
// character height of 11 pixels.
QFont classicFont();

} // namespace platform
