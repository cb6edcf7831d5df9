// SPDX-License-Identifier: GPL-3.0-or-later
#include "zip/HandBackArchive.h"

#include "zip/ZipTexts.h"

#include <QDateTime>
#include <QFile>
#include <QStringDecoder>
#include <QStringList>

#include <zlib.h>

#include <algorithm>
#include <array>
#include <limits>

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
constexpr unsigned kUnixSystem = 3;

// The records of the format and their fixed parts.
constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint32_t kEnd64Signature = 0x06064b50;
constexpr std::uint32_t kEnd64LocatorSignature = 0x07064b50;
constexpr std::uint32_t kCentralSignature = 0x02014b50;
constexpr std::uint32_t kLocalSignature = 0x04034b50;
constexpr std::uint64_t kEndSize = 22;
constexpr std::uint64_t kEnd64Size = 56;
constexpr std::uint64_t kEnd64LocatorSize = 20;
constexpr std::uint64_t kCentralSize = 46;
constexpr std::uint64_t kLocalSize = 30;
constexpr std::uint64_t kLongestComment = 0xffff;
constexpr std::uint16_t kZip64Extra = 0x0001;
constexpr std::uint16_t kUtf8NameExtra = 0x7075;

constexpr std::uint16_t kEncryptedFlag = 1 << 0;
constexpr std::uint16_t kStrongEncryptionFlag = 1 << 6;
constexpr std::uint16_t kUtf8Flag = 1 << 11;
constexpr std::uint16_t kStored = 0;
constexpr std::uint16_t kDeflated = 8;
constexpr std::uint16_t kAesMethod = 99;

// The directory is read in pieces of this size: one record is at most 46 bytes and three
// fields of 64 KiB.
constexpr qsizetype kDirectoryPiece = qsizetype(256) << 10;
// Compressed data are read in pieces of this size; no reading gives more than the
// largest piece at once.
constexpr qsizetype kDataPiece = qsizetype(64) << 10;
constexpr std::int64_t kLargestPiece = std::int64_t(1) << 30;

std::uint16_t le16(const char *at)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(at);
    return std::uint16_t(bytes[0] | (bytes[1] << 8));
}

std::uint32_t le32(const char *at) { return std::uint32_t(le16(at)) | (std::uint32_t(le16(at + 2)) << 16); }

std::uint64_t le64(const char *at) { return std::uint64_t(le32(at)) | (std::uint64_t(le32(at + 4)) << 32); }

std::int64_t clamped(std::uint64_t value)
{
    return std::int64_t(std::min<std::uint64_t>(value, std::numeric_limits<std::int64_t>::max()));
}

// The old DOS code page, as the archivers of that time wrote names: the control codes
// are its pictures.
constexpr std::array<char16_t, 256> kCp437 = {
    0x0000, 0x263a, 0x263b, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25d8, 0x25cb, 0x25d9, 0x2642, 0x2640, 0x266a,
    0x266b, 0x263c, 0x25ba, 0x25c4, 0x2195, 0x203c, 0x00b6, 0x00a7, 0x25ac, 0x21a8, 0x2191, 0x2193, 0x2192, 0x2190,
    0x221f, 0x2194, 0x25b2, 0x25bc, 0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029,
    0x002a, 0x002b, 0x002c, 0x002d, 0x002e, 0x002f, 0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003a, 0x003b, 0x003c, 0x003d, 0x003e, 0x003f, 0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045,
    0x0046, 0x0047, 0x0048, 0x0049, 0x004a, 0x004b, 0x004c, 0x004d, 0x004e, 0x004f, 0x0050, 0x0051, 0x0052, 0x0053,
    0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005a, 0x005b, 0x005c, 0x005d, 0x005e, 0x005f, 0x0060, 0x0061,
    0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006a, 0x006b, 0x006c, 0x006d, 0x006e, 0x006f,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077, 0x0078, 0x0079, 0x007a, 0x007b, 0x007c, 0x007d,
    0x007e, 0x2302, 0x00c7, 0x00fc, 0x00e9, 0x00e2, 0x00e4, 0x00e0, 0x00e5, 0x00e7, 0x00ea, 0x00eb, 0x00e8, 0x00ef,
    0x00ee, 0x00ec, 0x00c4, 0x00c5, 0x00c9, 0x00e6, 0x00c6, 0x00f4, 0x00f6, 0x00f2, 0x00fb, 0x00f9, 0x00ff, 0x00d6,
    0x00dc, 0x00a2, 0x00a3, 0x00a5, 0x20a7, 0x0192, 0x00e1, 0x00ed, 0x00f3, 0x00fa, 0x00f1, 0x00d1, 0x00aa, 0x00ba,
    0x00bf, 0x2310, 0x00ac, 0x00bd, 0x00bc, 0x00a1, 0x00ab, 0x00bb, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561,
    0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255d, 0x255c, 0x255b, 0x2510, 0x2514, 0x2534, 0x252c, 0x251c,
    0x2500, 0x253c, 0x255e, 0x255f, 0x255a, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256c, 0x2567, 0x2568, 0x2564,
    0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256b, 0x256a, 0x2518, 0x250c, 0x2588, 0x2584, 0x258c, 0x2590, 0x2580,
    0x03b1, 0x00df, 0x0393, 0x03c0, 0x03a3, 0x03c3, 0x00b5, 0x03c4, 0x03a6, 0x0398, 0x03a9, 0x03b4, 0x221e, 0x03c6,
    0x03b5, 0x2229, 0x2261, 0x00b1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00f7, 0x2248, 0x00b0, 0x2219, 0x00b7, 0x221a,
    0x207f, 0x00b2, 0x25a0, 0x00a0,
};

bool isAscii(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char byte) { return (byte & 0x80) == 0; });
}

// The name as the archive declares it: UTF-8 where its flag says so or the bytes are
// UTF-8, else CP437. A name ends at a NUL byte, as in the directory of any C program.
QString decodedName(QByteArrayView bytes, bool utf8)
{
    if (const qsizetype end = bytes.indexOf('\0'); end >= 0)
        bytes.truncate(end);
    if (utf8 || isAscii(bytes))
        return QString::fromUtf8(bytes);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString name = decoder.decode(bytes);
    if (!decoder.hasError())
        return name;
    QString old(bytes.size(), Qt::Uninitialized);
    std::transform(bytes.begin(), bytes.end(), old.begin(), [](char byte) { return QChar(kCp437[std::uint8_t(byte)]); });
    return old;
}

// The start of an hour of a DOS date, in the computer's own time zone; days and months
// out of their range count on as a calendar would.
std::int64_t dosHour(std::uint16_t date, int hour)
{
    const QDate day = QDate(1980 + (date >> 9), 1, 1).addMonths(((date >> 5) & 0xf) - 1).addDays((date & 0x1f) - 1);
    if (hour < 24)
        return QDateTime(day, QTime(hour, 0)).toSecsSinceEpoch();
    return QDateTime(day, QTime(0, 0)).addSecs(hour * 3600).toSecsSinceEpoch();
}

// DOS dates and times, as the format keeps them, in seconds since the epoch. The hours
// met last are kept, so that not every entry asks the time zone: clocks change on the hour.
class DosTimes {
public:
    std::int64_t seconds(std::uint16_t time, std::uint16_t date)
    {
        const int hour = time >> 11;
        const std::uint32_t key = (std::uint32_t(date) << 5) | std::uint32_t(hour);
        Hour &kept = m_hours[key % m_hours.size()];
        if (kept.key != key)
            kept = {key, dosHour(date, hour)};
        return kept.start + ((time >> 5) & 0x3f) * 60 + (time & 0x1f) * 2;
    }

private:
    struct Hour {
        std::uint32_t key = std::numeric_limits<std::uint32_t>::max();
        std::int64_t start = 0;
    };
    std::array<Hour, 64> m_hours;
};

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

// One record of the directory, as it stands.
struct Record {
    std::uint64_t length = 0; // of the whole record
    unsigned system = 0;
    std::uint16_t flags = 0;
    std::uint16_t method = 0;
    std::uint16_t time = 0;
    std::uint16_t date = 0;
    std::uint32_t crc = 0;
    std::uint64_t compressed = 0;
    std::uint64_t size = 0;
    std::uint32_t attributes = 0;
    std::uint64_t localHeader = 0;
    QByteArrayView name;
    QByteArrayView extra;
};

// The 64-bit values of the ZIP64 field of `extra`, for those that the fixed part marks as
// too large for it. False when the field is too short for them.
bool takeZip64(Record &record)
{
    for (qsizetype at = 0; at + 4 <= record.extra.size();) {
        const std::uint16_t id = le16(record.extra.data() + at);
        const qsizetype length = le16(record.extra.data() + at + 2);
        const QByteArrayView field = record.extra.sliced(at + 4, std::min(length, record.extra.size() - at - 4));
        at += 4 + length;
        if (id != kZip64Extra)
            continue;
        qsizetype next = 0;
        for (std::uint64_t *value : {&record.size, &record.compressed, &record.localHeader}) {
            if (*value != 0xffffffff)
                continue;
            if (next + 8 > field.size())
                return false;
            *value = le64(field.data() + next);
            next += 8;
        }
        return true;
    }
    return true;
}

// The UTF-8 name that an extra field gives for the name of the fixed part, if it is
// given for exactly that name.
std::optional<QByteArrayView> utf8NameField(const Record &record)
{
    for (qsizetype at = 0; at + 4 <= record.extra.size();) {
        const std::uint16_t id = le16(record.extra.data() + at);
        const qsizetype length = le16(record.extra.data() + at + 2);
        if (at + 4 + length > record.extra.size())
            break;
        const QByteArrayView field = record.extra.sliced(at + 4, length);
        at += 4 + length;
        if (id != kUtf8NameExtra || field.size() < 5 || field.at(0) != 1)
            continue;
        const auto nameCrc = crc32(0, reinterpret_cast<const Bytef *>(record.name.data()), uInt(record.name.size()));
        if (le32(field.data() + 1) == nameCrc)
            return field.sliced(5);
    }
    return std::nullopt;
}

} // namespace

// The archive's file and the place of its directory, read a piece at a time.
struct HandBackArchive::Directory {
    QFile file;
    std::uint64_t fileSize = 0;
    std::uint64_t start = 0; // of the directory
    std::uint64_t end = 0;
    std::uint64_t count = 0;

    // The piece of the directory read last.
    QByteArray piece;
    std::uint64_t pieceAt = 0;
    // Where the next entry's record begins.
    std::uint64_t nextIndex = 0;
    std::uint64_t nextAt = 0;
    DosTimes times;

    // Exactly `size` bytes from `at`; false when they do not lie in the file.
    bool readAt(std::uint64_t at, char *to, qsizetype size)
    {
        if (at > fileSize || std::uint64_t(size) > fileSize - at)
            return false;
        return file.seek(qint64(at)) && file.read(to, size) == size;
    }

    // `size` bytes of the directory from `at`, read into the piece where they are not in it
    // yet; nothing when they do not lie in the directory.
    const char *directoryBytes(std::uint64_t at, std::uint64_t size)
    {
        if (at < start || at > end || size > end - at || size > std::uint64_t(kDirectoryPiece))
            return nullptr;
        if (at < pieceAt || at + size > pieceAt + std::uint64_t(piece.size())) {
            const auto length = qsizetype(std::min<std::uint64_t>(kDirectoryPiece, end - at));
            piece.resize(length);
            if (!readAt(at, piece.data(), length)) {
                piece.clear();
                return nullptr;
            }
            pieceAt = at;
        }
        return piece.constData() + (at - pieceAt);
    }

    // The record that begins at `at`; nothing when it is no record or leaves the directory.
    std::optional<Record> record(std::uint64_t at)
    {
        const char *fixed = directoryBytes(at, kCentralSize);
        if (!fixed || le32(fixed) != kCentralSignature)
            return std::nullopt;
        Record record;
        record.system = std::uint8_t(fixed[5]);
        record.flags = le16(fixed + 8);
        record.method = le16(fixed + 10);
        record.time = le16(fixed + 12);
        record.date = le16(fixed + 14);
        record.crc = le32(fixed + 16);
        record.compressed = le32(fixed + 20);
        record.size = le32(fixed + 24);
        const std::uint16_t nameLength = le16(fixed + 28);
        const std::uint16_t extraLength = le16(fixed + 30);
        const std::uint16_t commentLength = le16(fixed + 32);
        record.attributes = le32(fixed + 38);
        record.localHeader = le32(fixed + 42);
        record.length = kCentralSize + nameLength + extraLength + commentLength;
        const char *whole = directoryBytes(at, record.length);
        if (!whole)
            return std::nullopt;
        record.name = QByteArrayView(whole + kCentralSize, nameLength);
        record.extra = QByteArrayView(whole + kCentralSize + nameLength, extraLength);
        if (!takeZip64(record))
            return std::nullopt;
        return record;
    }

    // The next record, in the archive's order.
    std::optional<Record> next()
    {
        std::optional<Record> read = nextIndex < count ? record(nextAt) : std::nullopt;
        if (read) {
            ++nextIndex;
            nextAt += read->length;
        }
        return read;
    }

    void rewind()
    {
        nextIndex = 0;
        nextAt = start;
    }

    // Finds the end record (and the 64-bit one), and reads the directory through once:
    // an empty string when it holds the entries it declares, else why not.
    QString locate()
    {
        const std::uint64_t tail = std::min(fileSize, kEndSize + kLongestComment + kEnd64LocatorSize);
        QByteArray bytes(qsizetype(tail), Qt::Uninitialized);
        if (tail < kEndSize || !readAt(fileSize - tail, bytes.data(), bytes.size()))
            return ZipText::tr("it is no zip archive");
        qsizetype found = -1;
        for (qsizetype at = bytes.size() - qsizetype(kEndSize); at >= 0 && found < 0; --at) {
            if (le32(bytes.constData() + at) == kEndSignature
                && at + qsizetype(kEndSize) + le16(bytes.constData() + at + 20) <= bytes.size())
                found = at;
        }
        if (found < 0)
            return ZipText::tr("it is no zip archive");
        const char *record = bytes.constData() + found;
        const std::uint64_t endAt = fileSize - tail + std::uint64_t(found);
        std::uint64_t directoryEnd = endAt;
        count = le16(record + 10);
        std::uint64_t size = le32(record + 12);
        start = le32(record + 16);
        const bool split = le16(record + 4) != 0 && le16(record + 4) != 0xffff;
        if (found >= qsizetype(kEnd64LocatorSize) && le32(record - kEnd64LocatorSize) == kEnd64LocatorSignature) {
            const std::uint64_t end64At = le64(record - kEnd64LocatorSize + 8);
            char end64[kEnd64Size];
            const std::uint64_t end64Before = endAt - kEnd64LocatorSize;
            if (end64At > end64Before || kEnd64Size > end64Before - end64At || !readAt(end64At, end64, sizeof end64)
                || le32(end64) != kEnd64Signature)
                return ZipText::tr("its directory is damaged");
            if (le32(end64 + 16) != 0)
                return ZipText::tr("it is split across several files");
            count = le64(end64 + 32);
            size = le64(end64 + 40);
            start = le64(end64 + 48);
            directoryEnd = end64At;
        } else if (split) {
            return ZipText::tr("it is split across several files");
        }
        if (start > directoryEnd || size > directoryEnd - start || count > size / kCentralSize)
            return ZipText::tr("its directory is damaged");
        end = start + size;
        for (rewind(); nextIndex < count;) {
            if (!next())
                return ZipText::tr("its directory is damaged");
        }
        rewind();
        return QString();
    }

    // Where the data of `entry` begin, after its local header; nothing when they do not lie
    // in the file whole.
    std::optional<std::uint64_t> dataStart(const HandBackEntry &entry)
    {
        char local[kLocalSize];
        if (!readAt(entry.localHeader, local, sizeof local) || le32(local) != kLocalSignature)
            return std::nullopt;
        const std::uint64_t at = entry.localHeader + kLocalSize + le16(local + 26) + le16(local + 28);
        if (at > fileSize || std::uint64_t(entry.compressed) > fileSize - at)
            return std::nullopt;
        return at;
    }
};

namespace {

// The data of one entry, checked against its declared size and CRC as they are read.
class EntryData {
public:
    EntryData(std::shared_ptr<HandBackArchive::Directory> directory, const HandBackEntry &entry, std::uint64_t at)
        : m_directory(std::move(directory))
        , m_at(at)
        , m_left(std::uint64_t(entry.compressed))
        , m_declared(entry.size)
        , m_crc(entry.crc)
        , m_deflated(entry.method == kDeflated)
    {
        if (m_deflated) {
            m_input.resize(kDataPiece);
            m_inflating = inflateInit2(&m_stream, -MAX_WBITS) == Z_OK;
        }
    }
    EntryData(const EntryData &) = delete;
    EntryData &operator=(const EntryData &) = delete;
    ~EntryData()
    {
        if (m_inflating)
            inflateEnd(&m_stream);
    }

    std::int64_t read(char *buffer, std::int64_t size)
    {
        if (m_failed || (m_deflated && !m_inflating))
            return -1;
        const std::int64_t got = m_deflated ? inflated(buffer, size) : stored(buffer, size);
        if (got < 0 || (got == 0 && (m_read != m_declared || m_sum != m_crc)))
            return fail();
        m_read += got;
        if (m_read > m_declared)
            return fail();
        m_sum = std::uint32_t(crc32(m_sum, reinterpret_cast<const Bytef *>(buffer), uInt(got)));
        return got;
    }

private:
    std::int64_t fail()
    {
        m_failed = true;
        return -1;
    }

    std::int64_t stored(char *buffer, std::int64_t size)
    {
        const auto piece = qsizetype(std::min<std::uint64_t>({std::uint64_t(size), m_left, std::uint64_t(kLargestPiece)}));
        if (piece > 0 && !m_directory->readAt(m_at, buffer, piece))
            return -1;
        m_at += std::uint64_t(piece);
        m_left -= std::uint64_t(piece);
        return piece;
    }

    std::int64_t inflated(char *buffer, std::int64_t size)
    {
        if (m_ended)
            return 0;
        m_stream.next_out = reinterpret_cast<Bytef *>(buffer);
        m_stream.avail_out = uInt(std::min(size, kLargestPiece));
        while (m_stream.avail_out > 0) {
            if (m_stream.avail_in == 0 && m_left > 0) {
                const auto piece = qsizetype(std::min<std::uint64_t>(m_left, std::uint64_t(m_input.size())));
                if (!m_directory->readAt(m_at, m_input.data(), piece))
                    return -1;
                m_at += std::uint64_t(piece);
                m_left -= std::uint64_t(piece);
                m_stream.next_in = reinterpret_cast<Bytef *>(m_input.data());
                m_stream.avail_in = uInt(piece);
            }
            const uInt before = m_stream.avail_out;
            const int status = inflate(&m_stream, Z_NO_FLUSH);
            const bool moved = m_stream.avail_out != before;
            if (status == Z_STREAM_END) {
                m_ended = true;
                break;
            }
            if (status != Z_OK && status != Z_BUF_ERROR)
                return -1;
            if (m_stream.avail_in == 0 && m_left == 0 && !moved)
                return -1; // the stream ends before its end
            if (moved)
                break;
        }
        return std::min(size, kLargestPiece) - std::int64_t(m_stream.avail_out);
    }

    std::shared_ptr<HandBackArchive::Directory> m_directory;
    std::uint64_t m_at;
    std::uint64_t m_left; // compressed bytes not read yet
    std::int64_t m_declared;
    std::uint32_t m_crc;
    bool m_deflated;
    QByteArray m_input;
    z_stream m_stream{};
    bool m_inflating = false;
    bool m_ended = false;
    bool m_failed = false;
    std::int64_t m_read = 0;
    std::uint32_t m_sum = 0;
};

} // namespace

HandBackArchive::HandBackArchive(std::shared_ptr<Directory> directory) : m_directory(std::move(directory)) {}
HandBackArchive::HandBackArchive(HandBackArchive &&) noexcept = default;
HandBackArchive &HandBackArchive::operator=(HandBackArchive &&) noexcept = default;
HandBackArchive::~HandBackArchive() = default;

std::optional<HandBackArchive> HandBackArchive::open(const QString &archive, QString &error)
{
    auto directory = std::make_shared<Directory>();
    directory->file.setFileName(archive);
    if (!directory->file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        error = directory->file.errorString();
        return std::nullopt;
    }
    directory->fileSize = std::uint64_t(std::max<qint64>(directory->file.size(), 0));
    error = directory->locate();
    if (!error.isEmpty())
        return std::nullopt;
    return HandBackArchive(std::move(directory));
}

std::uint64_t HandBackArchive::count() const { return m_directory->count; }

HandBackEntry HandBackArchive::entry(std::uint64_t index) const
{
    HandBackEntry entry;
    entry.index = index;
    Directory &directory = *m_directory;
    if (index < directory.nextIndex)
        directory.rewind();
    std::optional<Record> record = directory.next();
    while (record && directory.nextIndex <= index)
        record = directory.next();
    if (!record) {
        entry.refusal = EntryRefusal::Outside;
        return entry;
    }
    const std::optional<QByteArrayView> utf8Name =
        record->flags & kUtf8Flag ? std::nullopt : utf8NameField(*record);
    entry.name = utf8Name ? QString::fromUtf8(*utf8Name) : decodedName(record->name, record->flags & kUtf8Flag);
    entry.size = clamped(record->size);
    entry.compressed = clamped(record->compressed);
    entry.modified = directory.times.seconds(record->time, record->date);
    entry.localHeader = record->localHeader;
    entry.method = record->method;
    entry.crc = record->crc;

    std::uint32_t type = 0;
    if (record->system == kUnixSystem) {
        type = (record->attributes >> 16) & kTypeBits;
        if (const std::uint32_t bits = (record->attributes >> 16) & 0777)
            entry.mode = bits;
    }
    entry.refusal = cleared(entry.name);
    if (entry.refusal != EntryRefusal::None)
        return entry;
    if (type == kLinkType)
        entry.refusal = EntryRefusal::Link;
    else if (type == kFolderType)
        entry.refusal = EntryRefusal::Folder;
    else if ((record->flags & (kEncryptedFlag | kStrongEncryptionFlag)) || record->method == kAesMethod)
        entry.refusal = EntryRefusal::Encrypted;
    else if (entry.size > kInflationCounted && entry.size / std::max<std::int64_t>(entry.compressed, 1) > kMostInflation)
        entry.refusal = EntryRefusal::Bomb;
    return entry;
}

std::optional<HandBackArchive::Reader> HandBackArchive::reader(const HandBackEntry &entry) const
{
    if (entry.method != kStored && entry.method != kDeflated)
        return std::nullopt;
    if (entry.method == kStored && entry.compressed != entry.size)
        return std::nullopt;
    const std::optional<std::uint64_t> at = m_directory->dataStart(entry);
    if (!at)
        return std::nullopt;
    auto data = std::make_shared<EntryData>(m_directory, entry, *at);
    return Reader([data](char *buffer, std::int64_t size) { return data->read(buffer, size); });
}

} // namespace archiver
