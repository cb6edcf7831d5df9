// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The toolkit's own words (OK, Cancel, the file dialog's labels) in the desktop's
// language: they are not part of the program's text catalogue.

#include <QLocale>

namespace toolkit {

// Installs Qt's translations for `locale` into the running application; false when the
// system holds none for that language (the toolkit then stays in English).
bool installToolkitTranslations(const QLocale &locale = QLocale::system());

} // namespace toolkit
