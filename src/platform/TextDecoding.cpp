// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/TextDecoding.h"

#include <array>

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

} // namespace

qsizetype byteOrderMarkLength(QByteArrayView wholeFile)
{
    return wholeFile.startsWith(kUtf8Mark) ? kUtf8Mark.size() : 0;
}

TextEncoding detectEncoding(QByteArrayView wholeFile)
{
    // Not a stateless QStringDecoder: it never reports an error. This check also rejects
    // overlong forms, surrogates and a sequence cut off at the end of the file.
    return wholeFile.sliced(byteOrderMarkLength(wholeFile)).isValidUtf8() ? TextEncoding::Utf8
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
    return decodeText(wholeFile.sliced(byteOrderMarkLength(wholeFile)), detectEncoding(wholeFile));
}

} // namespace platform
