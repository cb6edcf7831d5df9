// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The entry names of a zip archive, read with libzip, for the tests that run the
// archiver. Header-only: only the test programs that link libzip include it.

#include "platform/NativeName.h"

#include <QString>
#include <QStringList>

#include <zip.h>

// The names in libzip's `encoding`, each made a string by `decode`, sorted; "(no
// archive)" when the archive cannot be opened.
template <typename Decode>
QStringList archiveNames(const QString &archive, zip_flags_t encoding, Decode decode)
{
    QStringList names;
    zip_t *zip = zip_open(platform::toNativeName(archive).constData(), ZIP_RDONLY, nullptr);
    if (!zip)
        return {QStringLiteral("(no archive)")};
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i)
        names.append(decode(zip_get_name(zip, zip_uint64_t(i), encoding)));
    zip_discard(zip);
    names.sort();
    return names;
}

// The entry names as stored, byte for byte.
inline QStringList archiveEntries(const QString &archive)
{
    return archiveNames(archive, ZIP_FL_ENC_RAW, [](const char *name) { return platform::fromNativeName(name); });
}

// The entry names as an unzip tool shows them: UTF-8 only where the entry is marked so.
inline QStringList shownArchiveEntries(const QString &archive)
{
    return archiveNames(archive, ZIP_FL_ENC_STRICT, [](const char *name) { return QString::fromUtf8(name); });
}

// The content of the entry `name`, byte for byte; empty when there is none.
inline QByteArray entryContent(const QString &archive, const QString &name)
{
    QByteArray content;
    zip_t *zip = zip_open(platform::toNativeName(archive).constData(), ZIP_RDONLY, nullptr);
    if (!zip)
        return content;
    if (zip_file_t *file = zip_fopen(zip, platform::toNativeName(name).constData(), 0)) {
        char buffer[256];
        for (zip_int64_t got; (got = zip_fread(file, buffer, sizeof buffer)) > 0;)
            content.append(buffer, got);
        zip_fclose(file);
    }
    zip_discard(zip);
    return content;
}
