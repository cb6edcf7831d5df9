#include "platform/TextDecoding.h"

#include <QStringDecoder>

#include <array>
#include <optional>

namespace platform {

namespace {

// Windows-1252 differs from Latin-1 only in 0x80..0x9F; its five unused places are
// read as the C1 control characters, as Windows itself does.
constexpr std::array<char16_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

constexpr QByteArrayView kUtf8Mark("\xEF\xBB\xBF", 3);

// The bytes read as UTF-8, or nothing when they are not valid UTF-8. The decoder converts
// only when its result is taken, so the result must be kept for the check to happen.
std::optional<QString> strictUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace

qsizetype byteOrderMarkLength(QByteArrayView wholeFile)
{
    return wholeFile.startsWith(kUtf8Mark) ? kUtf8Mark.size() : 0;
}

TextEncoding detectEncoding(QByteArrayView wholeFile)
{
    return strictUtf8(wholeFile.sliced(byteOrderMarkLength(wholeFile))) ? TextEncoding::Utf8
                                                                       : TextEncoding::Windows1252;
}

QString decodeText(QByteArrayView bytes, TextEncoding encoding)
{
    if (encoding == TextEncoding::Utf8)
        return QString::fromUtf8(bytes);
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        text[i] = QChar(byte >= 0x80 && byte <= 0x9F ? kWindows1252High[byte - 0x80] : char16_t(byte));
    }
    return text;
}

QString decodeFile(QByteArrayView wholeFile)
{
    const QByteArrayView text = wholeFile.sliced(byteOrderMarkLength(wholeFile));
    std::optional<QString> utf8 = strictUtf8(text);
    return utf8 ? *std::move(utf8) : decodeText(text, TextEncoding::Windows1252);
}

} // namespace platform
