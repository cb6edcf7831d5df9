// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Stepping through a text by characters rather than UTF-16 units.

#include <QStringView>

namespace platform {

// The UTF-16 units of the character at `at`: 2 where a surrogate pair begins, else 1 (a
// lone surrogate, such as a byte of a name that is not UTF-8, is a character of its own).
inline qsizetype unitsOfCharacterAt(QStringView text, qsizetype at)
{
    return text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate() ? 2 : 1;
}

} // namespace platform
