#pragma once
// Reading a whole file as bytes in one go, by a name that may hold any bytes the file
// system allows (see NativeName.h).

#include <QByteArray>
#include <QString>

#include <optional>

namespace platform {

// The file's bytes; nothing when it cannot be read (missing, a folder, no permission).
std::optional<QByteArray> readWholeFile(const QString &path);

} // namespace platform
