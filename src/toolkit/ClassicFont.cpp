// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/ClassicFont.h"

#include <QFontDatabase>
#include <QStringList>

namespace toolkit {

// Looks the preferred family up in the font database; the size is in pixels, so the screen's DPI
// does not change it.
QFont classicFont()
{
    const QString classic = QStringLiteral("MS Sans Serif");
    QFont font(QFontDatabase::families().contains(classic) ? classic : QStringLiteral("Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    return font;
}

} // namespace toolkit
