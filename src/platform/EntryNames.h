// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The names in a folder that are told apart by their spelling alone.

#include <QStringView>

namespace platform {

// "." and "..": the folder itself and the one above, which every listing gives and every
// walk passes over.
inline bool isDotEntry(QStringView name) { return name == u"." || name == u".."; }
inline bool isDotEntry(const char *name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// A hidden name: one that begins with ".".
inline bool isHiddenName(QStringView name) { return name.startsWith(u'.'); }
inline bool isHiddenName(const char *name) { return name[0] == '.'; }

} // namespace platform
