#pragma once
// The copy run: chosen files of one source folder into every student folder.

#include <QString>
#include <QStringList>

// Copies each of `names` from `sourceFolder` into the student folder `folder`, in the
// order given, replacing a file of the same name. After a failed copy the teacher is
// asked (the name, "  ->  " and the folder, under text 1601) whether to go on: OK goes on
// with the next name, Cancel ends at once. False when the teacher cancelled.
bool COPY_SELECTED_TO(const QString &sourceFolder, const QStringList &names, const QString &folder);

// COPY_SELECTED_TO for every student folder in turn, under the wait cursor, until the
// teacher cancels. Unless the teacher cancelled, ends with a message: that no student
// folder was found, else text 1504 when `names` is empty, else text 1503.
void copyToStudentFolders(const QString &sourceFolder, const QStringList &names);
