// The wildcard matcher on any pattern and name (the input is split at its first NUL):
// no crash or hang, "*" and "*.*" match every name, a name without wildcard characters
// or trailing dots matches itself, and letter case never matters. Case is compared where
// changing it leaves the letters the same under case folding: U+0130 lowers to "i" plus a
// combining dot and U+0131 uppers to "I", both other letters than the ones they came from.

#include "platform/Wildcard.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype split = input.indexOf('\0');
    const QString pattern = QString::fromUtf8(split < 0 ? input : input.first(split));
    const QString name = split < 0 ? QString() : QString::fromUtf8(input.sliced(split + 1));

    const bool matches = platform::matchesWildcard(pattern, name);
    const QString upperPattern = pattern.toUpper();
    const QString lowerName = name.toLower();
    const bool sameLetters
        = upperPattern.toCaseFolded() == pattern.toCaseFolded() && lowerName.toCaseFolded() == name.toCaseFolded();
    if (sameLetters && matches != platform::matchesWildcard(upperPattern, lowerName))
        std::abort();
    if (!platform::matchesWildcard(u"*", name) || !platform::matchesWildcard(u"*.*", name))
        std::abort();
    const bool plain = !name.contains(u'*') && !name.contains(u'?') && !name.endsWith(u'.');
    if (plain && !name.isEmpty() && !platform::matchesWildcard(name, name))
        std::abort();
    return 0;
}
