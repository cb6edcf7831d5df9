// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// File names on disk are bytes. Inside the program they are QStrings; bytes that are
// not UTF-8 are carried as the lone surrogates U+DC80..U+DCFF, so that every name read
// from a folder can be handed back to the operating system unchanged.

#include <QByteArray>
#include <QString>

namespace platform {

QString fromNativeName(QByteArrayView bytes);
QByteArray toNativeName(const QString &name);

} // namespace platform
