// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The configuration globals: read from the INI file once at start-up, never written
// afterwards (LAST_TAB excepted, which the copy dialog keeps).

#include "platform/StringList.h"

#include <QString>

extern QString TARGET_PATH; // root folder holding one working folder per student
extern QString SUB_MASK;    // wildcard selecting the student folders; "*.*" by default
extern QString HOME_PATH;   // the teacher's own folder
extern QString ZIP_PROG;    // the archiver's program file; empty when there is none
extern int LAST_TAB;        // the copy dialog's remembered tab

// The copy sources: lines "name=folder" in the order they were first set; one tab each.
extern platform::StringList SOURCE_LIST;

namespace config {

// Sets the folder of a source name: the first line whose name equals `name` without
// regard to case is replaced in place (taking this call's letter case), else a line is
// appended.
void setSourceFolder(const QString &name, const QString &folder);

// Empties every configuration global, as at program start.
void resetConfig();

} // namespace config
