// SPDX-License-Identifier: GPL-3.0-or-later
#include "zip/HandBackArchive.h"

#include "platform/NativeName.h"

#include <QStringList>

#include <zip.h>

using namespace Qt::StringLiterals;

namespace archiver {

namespace {

// An entry that inflates more than this many times over, and to more than the size
// below, is no student's work: zlib itself cannot go much beyond 1032:1.
constexpr std::int64_t kMostInflation = 1000;
constexpr std::int64_t kInflationCounted = std::int64_t(1) << 20;

// The type bits of the Unix mode a Unix archiver keeps in the upper half of an entry's
// external attributes.
constexpr std::uint32_t kTypeBits = 0170000;
constexpr std::uint32_t kLinkType = 0120000;
constexpr std::uint32_t kFolderType = 0040000;

bool isDriveName(QStringView part)
{
    return part.size() == 2 && part.at(1) == u':' && part.at(0).isLetter();
}

// The name cleared of "." and empty parts; Outside when it would leave the folder it is
// written below.
EntryRefusal cleared(QString &name)
{
    if (name.startsWith(u'/') || name.contains(u'\\'))
        return EntryRefusal::Outside;
    const bool folder = name.endsWith(u'/');
    QStringList kept;
    for (const QString &part : name.split(u'/', Qt::SkipEmptyParts)) {
        if (part == u".."_s || (kept.isEmpty() && isDriveName(part)))
            return EntryRefusal::Outside;
        if (part != u"."_s)
            kept.append(part);
    }
    name = kept.join(u'/');
    return folder || kept.isEmpty() ? EntryRefusal::Folder : EntryRefusal::None;
}

} // namespace

void HandBackArchive::Closer::operator()(zip *archive) const { zip_discard(archive); }

HandBackArchive::HandBackArchive(zip *archive) : m_zip(archive) {}
HandBackArchive::HandBackArchive(HandBackArchive &&) noexcept = default;
HandBackArchive &HandBackArchive::operator=(HandBackArchive &&) noexcept = default;
HandBackArchive::~HandBackArchive() = default;

std::optional<HandBackArchive> HandBackArchive::open(const QString &archive, QString &error)
{
    int code = 0;
    zip *opened = zip_open(platform::toNativeName(archive).constData(), ZIP_RDONLY, &code);
    if (!opened) {
        zip_error_t failure;
        zip_error_init_with_code(&failure, code);
        error = QString::fromLocal8Bit(zip_error_strerror(&failure));
        zip_error_fini(&failure);
        return std::nullopt;
    }
    return HandBackArchive(opened);
}

std::uint64_t HandBackArchive::count() const
{
    const zip_int64_t entries = zip_get_num_entries(m_zip.get(), 0);
    return entries < 0 ? 0 : std::uint64_t(entries);
}

HandBackEntry HandBackArchive::entry(std::uint64_t index) const
{
    HandBackEntry entry;
    entry.index = index;
    zip_stat_t status;
    zip_stat_init(&status);
    // ZIP_FL_ENC_GUESS: UTF-8 where the archive's flag says so or the name is valid UTF-8,
    // else CP437, converted to UTF-8.
    if (zip_stat_index(m_zip.get(), index, ZIP_FL_ENC_GUESS, &status) != 0 || !(status.valid & ZIP_STAT_NAME)) {
        entry.refusal = EntryRefusal::Outside;
        return entry;
    }
    entry.name = QString::fromUtf8(status.name);
    entry.size = std::int64_t(status.size);
    entry.compressed = std::int64_t(status.comp_size);
    entry.modified = std::int64_t(status.mtime);

    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    std::uint32_t type = 0;
    if (zip_file_get_external_attributes(m_zip.get(), index, 0, &system, &attributes) == 0
        && system == ZIP_OPSYS_UNIX) {
        type = (attributes >> 16) & kTypeBits;
        if (const std::uint32_t bits = (attributes >> 16) & 0777)
            entry.mode = bits;
    }
    // libzip finds a name that the archive holds twice at its first entry.
    const char *raw = zip_get_name(m_zip.get(), index, ZIP_FL_ENC_RAW);
    entry.repeated = raw && zip_name_locate(m_zip.get(), raw, ZIP_FL_ENC_RAW) != zip_int64_t(index);
    entry.refusal = cleared(entry.name);
    if (entry.refusal != EntryRefusal::None)
        return entry;
    if (type == kLinkType)
        entry.refusal = EntryRefusal::Link;
    else if (type == kFolderType)
        entry.refusal = EntryRefusal::Folder;
    else if ((status.valid & ZIP_STAT_ENCRYPTION_METHOD) && status.encryption_method != ZIP_EM_NONE)
        entry.refusal = EntryRefusal::Encrypted;
    else if (entry.size > kInflationCounted && entry.size / std::max<std::int64_t>(entry.compressed, 1) > kMostInflation)
        entry.refusal = EntryRefusal::Bomb;
    return entry;
}

std::optional<HandBackArchive::Reader> HandBackArchive::reader(const HandBackEntry &entry) const
{
    zip_file_t *opened = zip_fopen_index(m_zip.get(), entry.index, 0);
    if (!opened)
        return std::nullopt;
    std::shared_ptr<zip_file_t> file(opened, [](zip_file_t *file) { zip_fclose(file); });
    const std::int64_t declared = entry.size;
    return Reader([file, declared, read = std::int64_t(0)](char *buffer, std::int64_t size) mutable -> std::int64_t {
        const zip_int64_t got = zip_fread(file.get(), buffer, zip_uint64_t(size));
        if (got < 0)
            return -1;
        read += got;
        // An entry shorter or longer than it declared is as damaged as a wrong CRC.
        if (read > declared || (got == 0 && read != declared))
            return -1;
        return got;
    });
}

} // namespace archiver
