// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the desktop knows the program: one id for its menu entry, its AppStream component
// and its windows' class, and the icon its title bars and the task switcher show.

#include <QString>

namespace toolkit {

// The program's id on the desktop, the name of its menu entry without ".desktop".
QString programId();

// Gives every window of the running application the program's class and icon: the
// application's name and desktop file name are the id (on X11 the class of a window is
// the application's name), its window icon the program's icon. Needs the application
// object; the archiver calls it too, so that its window belongs to TRELVIX.
void presentAsTrelvix();

} // namespace toolkit
