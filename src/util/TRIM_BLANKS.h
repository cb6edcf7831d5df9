// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TOOLS95: blank trimming.

#include <QString>

// Removes leading and trailing blanks (character 32 only).
QString TRIM_BLANKS(const QString &text);
