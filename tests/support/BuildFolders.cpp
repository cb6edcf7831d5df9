// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/BuildFolders.h"

// Joins a relative name to a folder fixed at compile time, checking nothing on disk.
QString builtFile(const QString &name) { return QStringLiteral(TRELVIX_BIN_DIR "/") + name; }

QString sourceFile(const QString &relative) { return QStringLiteral(TRELVIX_SOURCE_DIR "/") + relative; }
