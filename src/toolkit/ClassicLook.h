// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The look of the program's windows: the toolkit's plain grey style, with a selection
// colour that white text can be read on and a focus mark that can be seen.

#include <QColor>
#include <QPalette>

namespace toolkit {

// The toolkit's own grey palette with a darker selection blue: white text on it stands
// out at least 4.5:1, and the blue itself at least 3:1 from the grey and white grounds.
QPalette classicPalette();

// The colour of the focus mark drawn on `background`: the selection blue, or on a
// selected row the selection's text colour.
QColor focusMarkColour(const QPalette &palette, const QColor &background);

// Puts the style and the palette in force for the whole program, and lets every window
// show where the keyboard is from the moment it opens, not only after the first Tab.
void applyClassicLook();

} // namespace toolkit
