// SPDX-License-Identifier: GPL-3.0-or-later
// LANG95_U: the text catalogue and the language-file reader.
#include "lang/TextCatalogue.h"

#include "lang/BuiltInTexts.h"
#include "lang/LanguageFileLines.h"
#include "util/TRIM_BLANKS.h"

#include <QStringView>

#include <limits>

T_STRING_LIST TEXT_LIST;
QString LANGUAGE_FILE;

namespace {

QString keyOf(qint32 number) { return QString::number(number); }

// The general texts, in the order of their registration.
constexpr lang::BuiltInText kBaseTexts[] = {
    {1, u"O&k"},
    {2, u"Abbrechen <Esc>"},
    {3, u"&Ja"},
    {4, u"&Nein"},
    {5, u"&Zurück"},
    {6, u"&Weiter"},
    {7, u"Be&enden"},
    {30, u"Wollen Sie wirklich abbrechen?"},
    {50, u"Fehler"},
    {51, u"nicht gefunden"},
    {52, u"beim Öffnen von"},
    {53, u"beim Lesen von"},
    {54, u"beim Schreiben in"},
};

bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

std::optional<int> hexDigitValue(QChar c)
{
    if (isAsciiDigit(c))
        return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return std::nullopt;
}

// At least one hex digit and nothing else, fitting in 32 bits, read as two's complement.
std::optional<qint32> parseHex(QStringView digits)
{
    if (digits.isEmpty())
        return std::nullopt;
    quint64 value = 0;
    for (const QChar c : digits) {
        const auto digit = hexDigitValue(c);
        if (!digit)
            return std::nullopt;
        value = value * 16 + quint64(*digit);
        if (value > std::numeric_limits<quint32>::max())
            return std::nullopt;
    }
    return static_cast<qint32>(static_cast<quint32>(value));
}

// An optional sign and at least one decimal digit, nothing else, in the signed 32-bit range.
std::optional<qint32> parseDecimal(QStringView text)
{
    const bool negative = text.startsWith(u'-');
    if (negative || text.startsWith(u'+'))
        text = text.sliced(1);
    if (text.isEmpty())
        return std::nullopt;
    // The magnitude of the most negative number is one more than the largest positive one.
    const qint64 limit = negative ? -qint64(std::numeric_limits<qint32>::min())
                                  : qint64(std::numeric_limits<qint32>::max());
    qint64 magnitude = 0;
    for (const QChar c : text) {
        if (!isAsciiDigit(c))
            return std::nullopt;
        magnitude = magnitude * 10 + (c.unicode() - u'0');
        if (magnitude > limit)
            return std::nullopt;
    }
    return static_cast<qint32>(negative ? -magnitude : magnitude);
}

} // namespace

void SET_TEXT(qint32 number, const QString &text)
{
    if (number <= 0)
        return;
    TEXT_LIST.setValue(keyOf(number), TRIM_BLANKS(text));
}

QString GET_TEXT(qint32 number)
{
    const int index = TEXT_LIST.indexOfName(keyOf(number));
    return index >= 0 ? TEXT_LIST.value(index) : QString();
}

std::optional<qint32> lang::parseTextNumber(QStringView numberPart)
{
    qsizetype firstNonBlank = 0;
    while (firstNonBlank < numberPart.size() && numberPart.at(firstNonBlank) == u' ')
        ++firstNonBlank;
    const QStringView number = numberPart.sliced(firstNonBlank);

    if (number.startsWith(u'$') || number.startsWith(u'x') || number.startsWith(u'X'))
        return parseHex(number.sliced(1));
    if (number.startsWith(u"0x") || number.startsWith(u"0X"))
        return parseHex(number.sliced(2));
    return parseDecimal(number);
}

qint32 LOAD_LANGUAGE_FILE(const QString &file, qint32 low, qint32 high)
{
    lang::LanguageFileLines lines(file);
    if (!lines.opened())
        return lines.errorCode();
    lang::readLanguageLines(lines, low, high);
    return 0;
}

void lang::readLanguageLines(LanguageFileLines &lines, qint32 low, qint32 high)
{
    while (const std::optional<QString> line = lines.next()) {
        const qsizetype equals = line->indexOf(u'=');
        // No "=", "=" first, or "=" last: not a text line.
        if (equals < 1 || equals == line->size() - 1)
            continue;
        const std::optional<qint32> number = parseTextNumber(QStringView(*line).first(equals));
        if (!number)
            continue;
        // Numbers 1..100 are the general texts, open to every language file.
        if (*number > 100 && *number < low)
            continue;
        if (*number > high)
            continue;
        SET_TEXT(*number, line->sliced(equals + 1));
    }
}

void REGISTER_BASE_TEXTS()
{
    lang::registerBuiltInTexts(kBaseTexts);
}
