// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The student folders: the folders below TARGET_PATH whose names match SUB_MASK, found
// by a search for folders. "." and "..", hidden folders, plain files that happen to
// match the mask and links that lead back to the room or above it are not student folders;
// a mask that holds a path separator matches no name in the root and finds none.
//
// A name in the root whose status cannot be read, a link whose folder is missing among
// them, is a student folder that cannot be reached: the run tries it and tells what failed
// in its place. A search of the root that breaks off is told after the folders found
// before it; one that breaks off before any was found counts as a root that cannot be read.

#include "platform/Failure.h"
#include "platform/SparedFolders.h"

#include <QString>
#include <QStringList>

namespace actions {

enum class StudentFolderSearch {
    Found,           // at least one student folder was found
    RootUnreachable, // TARGET_PATH could not be opened, or its listing broke off at once
    NoneFound,       // the root was read, but nothing matched
};

// The full path of every student folder, in the order of the search, found before a run
// touches any.
struct StudentFolderList {
    StudentFolderSearch outcome = StudentFolderSearch::NoneFound;
    QStringList folders;
    platform::MaybeFailure listingFailure; // the root's listing broke off after `folders`
};
StudentFolderList listStudentFolders();

// What the teacher is told when no student folder was found: text 1602, CR and
// TARGET_PATH when the root cannot be opened, else text 1604.
QString noStudentFolderMessage(StudentFolderSearch outcome);

// The folders no run may empty or write into, whatever the mask or a link in the room
// says: the room itself, the teacher's folder and every source folder, each with the
// folders above it, and any student folder whose real location lies inside the teacher's
// folder or a source folder, unless it lies inside the room nearer than that. Clearing
// passes such a student folder over and tells it as an entry that stayed; copying puts
// no file into it. A room inside the teacher's folder is still a room.
platform::SparedFolders sparedFolders();

} // namespace actions
