// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The archiver's words: English in the code, the desktop's language where a translation
// of them is built into the program (German: the wording TRELVIX has always used).

#include <QCoreApplication>
#include <QLocale>

namespace archiver {

// The translation context of every text the archiver shows: ZipText::tr("...").
struct ZipText {
    Q_DECLARE_TR_FUNCTIONS(ZipText)
};

// Puts the built-in translation for `locale` in force, if there is one; the texts stay
// English otherwise. Needs the application object.
void installZipTranslation(const QLocale &locale = QLocale::system());

} // namespace archiver
