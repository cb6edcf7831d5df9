// SPDX-License-Identifier: GPL-3.0-or-later
// The language-line check on any line: no crash, and a name it accepts is 1 to 20
// characters, upper case, without blanks around it, and comes only from a line whose
// part before the first "=" begins with "0" after blanks (the key is cut to 20 characters
// before it is checked, so more may follow).

#include "lang/LanguageChoices.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString line = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<QString> name = lang::languageNameOfLine(line);
    if (!name)
        return 0;
    if (name->isEmpty() || name->toUcs4().size() > 20 || name->startsWith(u' ') || name->endsWith(u' '))
        std::abort();
    if (*name != name->toUpper())
        std::abort();
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0 || !line.left(equals).trimmed().startsWith(u'0'))
        std::abort();
    return 0;
}
