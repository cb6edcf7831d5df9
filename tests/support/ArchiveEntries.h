// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The entry names of a zip archive, read with libzip, for the tests that run the
// archiver. Header-only: only the test programs that link libzip include it.

#include "platform/NativeName.h"

#include <QString>
#include <QStringList>

#include <zip.h>

#include <vector>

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

// An entry to put into an archive, as the teacher's zip tool or a hostile one writes it.
struct ArchiveChange {
    QByteArray name; // byte for byte, marked UTF-8
    QByteArray content;
    qint64 modified = 0;       // seconds since the epoch; 0: now
    quint32 unixMode = 0;      // the entry's Unix mode with its type bits; 0: none
    zip_int32_t method = ZIP_CM_DEFAULT;
    zip_uint16_t encryption = ZIP_EM_NONE;
};

// Adds `changes` to `archive` (made when it does not exist), replacing entries of the
// same names. False when libzip refuses one (an encryption it was built without).
inline bool changeArchive(const QString &archive, const std::vector<ArchiveChange> &changes)
{
    zip_t *zip = zip_open(platform::toNativeName(archive).constData(), ZIP_CREATE, nullptr);
    if (!zip)
        return false;
    bool done = true;
    for (const ArchiveChange &change : changes) {
        zip_source_t *data = zip_source_buffer(zip, change.content.constData(), zip_uint64_t(change.content.size()), 0);
        const zip_int64_t index = zip_file_add(zip, change.name.constData(), data, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            zip_source_free(data);
            done = false;
            continue;
        }
        const auto at = zip_uint64_t(index);
        if (change.modified != 0)
            done = zip_file_set_mtime(zip, at, time_t(change.modified), 0) == 0 && done;
        if (change.unixMode != 0)
            done = zip_file_set_external_attributes(zip, at, 0, ZIP_OPSYS_UNIX, change.unixMode << 16) == 0 && done;
        done = zip_set_file_compression(zip, at, change.method, 9) == 0 && done;
        if (change.encryption != ZIP_EM_NONE)
            done = zip_file_set_encryption(zip, at, change.encryption, "geheim") == 0 && done;
    }
    return zip_close(zip) == 0 && done;
}
