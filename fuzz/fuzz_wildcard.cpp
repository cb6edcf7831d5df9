// SPDX-License-Identifier: GPL-3.0-or-later
// The wildcard matcher on any pattern and name (the input is split at its first NUL): no
// crash or hang, and the rules hold for every name:
// - "*", "*.*" and "*.*.*" find every name; "*." finds exactly the names without a dot;
// - a name without wildcard characters, and not ending in a dot or a blank, finds itself,
//   and so does that name followed by ".*" when it holds no dot;
// - a name without a dot is found by as many "?" as it has characters and by one more
//   (a "?" at the end takes nothing), never by one fewer;
// - letter case never matters: each character may be swapped for its other case wherever
//   that leaves it the same letter under case folding (U+0130 lowers to "i" plus a
//   combining dot and U+0131 uppers to "I", both other letters than the ones they came from).

#include "platform/Wildcard.h"

#include <QChar>
#include <QString>

#include <cstdint>
#include <cstdlib>

namespace {

void require(bool holds)
{
    if (!holds)
        std::abort();
}

// The text with each character put into the other case wherever that keeps the letter.
QString withCaseChanged(const QString &text, char32_t (*change)(char32_t))
{
    QString changed;
    for (qsizetype at = 0; at < text.size(); ++at) {
        char32_t character = text[at].unicode();
        if (text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate()) {
            character = QChar::surrogateToUcs4(text[at], text[at + 1]);
            ++at;
        }
        const char32_t other = change(character);
        const bool sameLetter = QChar::toCaseFolded(other) == QChar::toCaseFolded(character);
        const char32_t kept = sameLetter ? other : character;
        changed += QString::fromUcs4(&kept, 1);
    }
    return changed;
}

// Characters, a surrogate pair counted once.
qsizetype characterCount(const QString &text)
{
    qsizetype count = 0;
    for (qsizetype at = 0; at < text.size(); ++at, ++count) {
        if (text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate())
            ++at;
    }
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype split = input.indexOf('\0');
    const QString pattern = QString::fromUtf8(split < 0 ? input : input.first(split));
    const QString name = split < 0 ? QString() : QString::fromUtf8(input.sliced(split + 1));
    using platform::matchesWildcard;

    const bool matches = matchesWildcard(pattern, name);
    require(matches
            == matchesWildcard(withCaseChanged(pattern, QChar::toUpper), withCaseChanged(name, QChar::toLower)));

    require(matchesWildcard(u"*", name) && matchesWildcard(u"*.*", name) && matchesWildcard(u"*.*.*", name));
    const bool hasDot = name.contains(u'.');
    require(matchesWildcard(u"*.", name) == !hasDot);

    const bool plain = !name.isEmpty() && !name.contains(u'*') && !name.contains(u'?') && !name.endsWith(u'.')
                       && !name.endsWith(u' ');
    if (plain) {
        require(matchesWildcard(name, name));
        if (!hasDot)
            require(matchesWildcard(name + QStringLiteral(".*"), name));
    }

    if (!name.isEmpty() && !hasDot) {
        const qsizetype length = characterCount(name);
        require(matchesWildcard(QString(length, u'?'), name));
        require(matchesWildcard(QString(length + 1, u'?'), name));
        require(!matchesWildcard(QString(length - 1, u'?'), name));
    }
    return 0;
}
