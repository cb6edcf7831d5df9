#pragma once
// Writing the collected files into the archive with libzip.

#include "zip/FileCollection.h"

#include <QList>
#include <QString>

#include <functional>

// Adds `files` to `archive`, making it when it does not exist; an entry of the same name
// is replaced. libzip writes the whole archive to a temporary file beside it and renames
// that over the archive only at the end, so a failed run leaves an earlier archive as it
// was. `onProgress` is told the share done, from 0 to 1. Returns what went wrong, or an
// empty text.
QString writeArchive(const QString &archive, const QList<CollectedFile> &files,
                     const std::function<void(double done)> &onProgress);
