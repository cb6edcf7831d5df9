// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The colours of a progress bar whose percentage can be read: the text drawn on the filled
// part stands out from the fill, and the text on the empty part from the bar's ground, at
// least as far as the accessibility guidelines ask of text (4.5:1).

#include <QColor>
#include <QPalette>

namespace archiver {

// The contrast between two colours as those guidelines measure it: from 1 (the same) to
// 21 (black and white).
double contrastRatio(const QColor &one, const QColor &other);

// `palette` with the fill darkened (or, under dark text, lightened) and the text on the
// ground made black or white where they do not stand out enough; colours that do stay
// as they are.
QPalette readableProgressPalette(QPalette palette);

} // namespace archiver
