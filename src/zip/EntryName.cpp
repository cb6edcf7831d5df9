// SPDX-License-Identifier: GPL-3.0-or-later
#include "zip/EntryName.h"

#include "platform/NativeName.h"
#include "platform/TextDecoding.h"

#include <QStringList>

namespace archiver {

namespace {

// fromNativeName carries each byte that is not UTF-8 as one of U+DC80..U+DCFF.
bool holdsForeignBytes(QStringView part)
{
    for (const QChar c : part) {
        if (c.unicode() >= 0xDC80 && c.unicode() <= 0xDCFF)
            return true;
    }
    return false;
}

} // namespace

QString archiveEntryName(const QString &below)
{
    if (!holdsForeignBytes(below))
        return below;
    QStringList parts = below.split(u'/');
    for (QString &part : parts) {
        if (holdsForeignBytes(part))
            part = platform::decodeText(platform::toNativeName(part), platform::TextEncoding::Windows1252);
    }
    return parts.join(u'/');
}

} // namespace archiver
