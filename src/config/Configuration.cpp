// SPDX-License-Identifier: GPL-3.0-or-later
#include "config/Configuration.h"

// Holds the settings the dialogs and actions share as plain globals, empty until start-up fills
// them.
QString TARGET_PATH;
QString SUB_MASK;
QString HOME_PATH;
QString ZIP_PROG;
int LAST_TAB = 0;
platform::StringList SOURCE_LIST;

void config::setSourceFolder(const QString &name, const QString &folder) { SOURCE_LIST.setValue(name, folder); }

void config::resetConfig()
{
    TARGET_PATH.clear();
    SUB_MASK.clear();
    HOME_PATH.clear();
    ZIP_PROG.clear();
    // Tabs count from 0, so this means the first source, not "no tab".
    LAST_TAB = 0;
    SOURCE_LIST.clear();
}
