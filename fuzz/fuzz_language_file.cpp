// SPDX-License-Identifier: GPL-3.0-or-later
// The language-file reader on any bytes: no crash, and every text it stores is trimmed
// of blanks, holds no line break, and sits under a positive number.

#include "lang/TextCatalogue.h"
#include "lang/LanguageFileLines.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TEXT_LIST.clear();
    lang::LanguageFileLines lines =
        lang::LanguageFileLines::fromBytes(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    lang::readLanguageLines(lines, 1000, 2147483647);
    for (int i = 0; i < TEXT_LIST.count(); ++i) {
        const QString text = TEXT_LIST.value(i);
        bool isNumber = false;
        const qint64 number = TEXT_LIST.name(i).toLongLong(&isNumber);
        if (!isNumber || number <= 0 || (number > 100 && number < 1000))
            std::abort();
        if (text.startsWith(u' ') || text.endsWith(u' ') || text.contains(u'\n') || text.contains(u'\r'))
            std::abort();
        if (GET_TEXT(qint32(number)) != text)
            std::abort();
    }
    return 0;
}
