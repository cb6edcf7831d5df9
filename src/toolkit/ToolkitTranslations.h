// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The toolkit's own words (OK, Cancel, the file dialog's labels) in the desktop's or the
// chosen language: they are not part of the program's text catalogue.

#include <QLocale>

namespace toolkit {

// Installs Qt's translations for `locale` into the running application, in place of any
// installed before; false when the system holds none for that language (the toolkit then
// speaks English).
bool installToolkitTranslations(const QLocale &locale = QLocale::system());

// The language chosen for the program: the toolkit's words in it, and the programs this
// one starts later (the archiver) started in it, through the LANGUAGE variable they
// inherit.
void speakChosenLanguage(const QLocale &locale);

} // namespace toolkit
