// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The teacher's steps into a run over the student folders, through the main window and
// the dialogs on screen, and a room to run them on.

#include "support/ScriptedModal.h"

class TCOPY_MAIN;
class TestRoom;

// The teacher's answer in the delete question.
ScriptedModal::DialogStep answeringDelete(bool yes);

// The teacher selects a.txt in the copy dialog and presses the copy button.
ScriptedModal::DialogStep copyingA();

// The teacher clears the student folders, or declines the clearing and copies a.txt.
void startAction(TCOPY_MAIN &window, ScriptedModal &modal, bool copying);

// A room of student folders PC01, PC02, ... with a file each, the teacher's a.txt and the
// INI that finds them.
void furnishRoom(const TestRoom &room, int folders);
