// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The ways to a student folder that clearing, copying and the archiver must all take, or
// all refuse, staged in a TestRoom as an administrator lays a room out and as a student
// who owns a folder on the way can change it: "anna" in the room, beside the test's own
// student folders. The student is uid 65534; the administrator's links are root's, so
// the rows need root.

#include "support/TestRoom.h"

#include <QString>

// The columns "way" (QString) and "reached" (bool), and one row for each way.
void addStudentFolderWayRows();

// Stages `way` to room/anna. The folder it ends in, and every folder it may be
// mistaken for, holds "work.txt" holding "anna's work".
void stageStudentFolderWay(const TestRoom &room, const QString &way);

// The folder, relative to the room's temporary folder, that the way ends in.
QString studentFolderWayEnd(const QString &way);

// True when the test runs with the rights to give a link away; the rows need them.
bool canStageStudentFolderWays();
