// SPDX-License-Identifier: GPL-3.0-or-later
#include "lang/LanguageLocale.h"

#include "lang/TextCatalogue.h"

std::optional<QLocale> localeOfTexts()
{
    const QString name = GET_TEXT(kLocaleText);
    if (name.isEmpty())
        return std::nullopt;
    // A name the toolkit cannot read gives its "C" locale.
    const QLocale locale(name);
    if (locale.language() == QLocale::C && name.compare(u"C", Qt::CaseInsensitive) != 0)
        return std::nullopt;
    return locale;
}
