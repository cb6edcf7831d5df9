// SPDX-License-Identifier: GPL-3.0-or-later
// JOIN_PATH on any folder and name (split at the first NUL), with both separators: the
// result keeps the folder's first character, holds the name's last part, and has no run
// of separators except at most two at the very start.

#include "util/JOIN_PATH.h"

#include <cstdint>
#include <cstdlib>

namespace {

void check(const QString &folder, const QString &name, QChar separator)
{
    const QString joined = JOIN_PATH(folder, name, separator);
    if (joined.isEmpty())
        std::abort();
    const QString first = folder.isEmpty() ? QString(separator) : folder.left(1);
    if (!joined.startsWith(first))
        std::abort();
    // A pair of separators may stand only at index 0.
    if (joined.indexOf(QString(2, separator), 1) >= 0)
        std::abort();
    QString nameTail = name;
    while (nameTail.startsWith(separator))
        nameTail.remove(0, 1);
    const qsizetype lastSeparator = nameTail.lastIndexOf(separator);
    const QString lastPart = nameTail.mid(lastSeparator + 1);
    if (!joined.endsWith(lastPart))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype split = input.indexOf('\0');
    const QString folder = QString::fromUtf8(split < 0 ? input : input.first(split));
    const QString name = split < 0 ? QString() : QString::fromUtf8(input.sliced(split + 1));
    check(folder, name, u'\\');
    check(folder, name, u'/');
    return 0;
}
