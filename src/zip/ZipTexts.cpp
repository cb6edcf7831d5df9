// SPDX-License-Identifier: GPL-3.0-or-later
#include "zip/ZipTexts.h"

#include <QTranslator>

namespace archiver {

void installZipTranslation(const QLocale &locale)
{
    // Owned by the application, so it stays in force for the whole run.
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(locale, QStringLiteral("trelvix-zip"), QStringLiteral("_"), QStringLiteral(":/i18n")))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace archiver
