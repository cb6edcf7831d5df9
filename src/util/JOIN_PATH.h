// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// F_UTIL: JOIN_PATH.

#include <QString>

// Joins a folder and a name with one separator. Every run of separators is reduced to
// one, except a run at the very start, which keeps two when it had two or more (a
// network name). Nothing else is normalised and nothing is looked up on disk.
QString JOIN_PATH(const QString &folder, const QString &name, QChar separator);

// JOIN_PATH with the platform's separator.
QString JOIN_PATH(const QString &folder, const QString &name);
