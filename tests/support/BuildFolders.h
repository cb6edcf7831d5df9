// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the build put what the tests start and read (the archiver, the test drivers, the
// shipped language files), and the source tree. Only BuildFolders.cpp is compiled with the
// two folders' names, so that every other object of the tests is the same in any clone
// and the compiler cache finds it again.

#include <QString>

// A file beside the built program: builtFile("trelvix-zip").
QString builtFile(const QString &name);

// A file of the source tree: sourceFile("CMakeLists.txt").
QString sourceFile(const QString &relative);
