// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The frame of a fixed dialog as its form defines it: a title bar and a single, fixed
// border, and no border icons at all (no system menu, no close, minimise or maximise
// box), told to window managers in the hints they read.

class QDialog;

namespace toolkit {

// Gives `dialog`, made with the toolkit's flags for a title bar alone, that frame: the
// size it has when it is shown becomes its fixed size (window managers offer a maximise
// box to any window that may grow), and on X11 Motif hints allow moving alone (the
// toolkit's own hints leave every function, the close box too, to the window manager
// when no button is asked for). Call in the dialog's constructor.
void useFixedDialogFrame(QDialog &dialog);

} // namespace toolkit
