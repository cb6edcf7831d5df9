// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/ToolkitTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace toolkit {

namespace {
// The translation in force, owned by the application so that it lasts the whole run.
QPointer<QTranslator> g_installed;
} // namespace

bool installToolkitTranslations(const QLocale &locale)
{
    delete g_installed; // removes it from the application
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    g_installed = translator;
    return QCoreApplication::installTranslator(translator);
}

void speakChosenLanguage(const QLocale &locale)
{
    installToolkitTranslations(locale);
    // Ahead of the desktop's locale for the messages of every program started later, as
    // it is for gettext and for Qt's translations.
    qputenv("LANGUAGE", locale.name().toLatin1());
}

} // namespace toolkit
