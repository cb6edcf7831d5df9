// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/NativeName.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace platform {

namespace {

// Added to a byte that is not part of valid UTF-8: 0xE9 is carried as U+DCE9. Bytes below 0x80 are
// valid sequences by themselves and never get here.
constexpr char16_t kEscapeBase = 0xDC00;

// Length of the valid UTF-8 sequence at `bytes[at]`, or 0 when it is not one.
qsizetype validSequenceLength(QByteArrayView bytes, qsizetype at)
{
    const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(at);
    qsizetype length = 0;
    char32_t minimum = 0;
    char32_t code = 0;
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0) {
        length = 2; minimum = 0x80; code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3; minimum = 0x800; code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4; minimum = 0x10000; code = lead & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the name is not valid, and the loop below may not read past
    // the last byte.
    if (at + length > bytes.size())
        return 0;
    for (qsizetype i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (byte(at + i) & 0x3F);
    }
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    // The minimum rejects overlong forms: C0 AF would give 0x2F, which is below 0x80. Encoded
    // surrogates are rejected so that they cannot be mistaken for an escape: ED B3 A9 would decode
    // to U+DCE9, the unit that stands for the single byte 0xE9.
    if (code < minimum || code > 0x10FFFF || surrogate)
        return 0;
    return length;
}

} // namespace

QString fromNativeName(QByteArrayView bytes)
{
    QString name;
    name.reserve(bytes.size());
    // Each run of valid sequences is decoded at once, so that a long path costs no more
    // than a few allocations.
    qsizetype runStart = 0;
    const auto flushRun = [&](qsizetype end) {
        if (end > runStart)
            name.append(QString::fromUtf8(bytes.sliced(runStart, end - runStart)));
    };
    qsizetype at = 0;
    while (at < bytes.size()) {
        const qsizetype length = validSequenceLength(bytes, at);
        // Only this one byte is escaped and the scan goes on at the next, so that text after a
        // broken lead byte survives: E9 61 becomes U+DCE9 followed by "a".
        if (length == 0) {
            flushRun(at);
            name.append(QChar(char16_t(kEscapeBase + static_cast<unsigned char>(bytes[at]))));
            runStart = ++at;
        } else {
            at += length;
        }
    }
    // The last run has no invalid byte after it to flush it; a wholly valid name is decoded here
    // in one piece.
    flushRun(bytes.size());
    return name;
}

QByteArray toNativeName(const QString &name)
{
    QByteArray bytes;
    bytes.reserve(name.size());
    qsizetype runStart = 0;
    const auto flushRun = [&](qsizetype end) {
        if (end > runStart)
            bytes.append(QStringView(name).sliced(runStart, end - runStart).toUtf8());
    };
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t unit = name.at(i).unicode();
        if (unit >= kEscapeBase + 0x80 && unit <= kEscapeBase + 0xFF) {
            flushRun(i);
            bytes.append(char(unit - kEscapeBase));
            runStart = i + 1;
        }
    }
    flushRun(name.size());
    return bytes;
}

} // namespace platform
