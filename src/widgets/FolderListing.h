// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the copy dialog's two lists show of a folder, read with the folder search and
// sorted by name as the teacher reads names: letter case ignored, in the language's order.

#include <QString>
#include <QStringList>

#include <optional>

namespace widgets {

// The folder's subfolders, hidden ones left out; nothing when the folder cannot be opened.
std::optional<QStringList> subfoldersOf(const QString &folder);

// A name as the lists show it, on one line: each character that would break the line
// (LF, CR, vertical tab, form feed, NEL, the line and paragraph separators) shown as the
// symbol U+21B5, so that one odd name neither takes two lines nor hides its breaks.
QString oneLineName(const QString &name);

// The folder's plain files matching "*.*", hidden ones left out (no folders, pipes,
// devices or dangling links); an empty list when the folder cannot be opened.
QStringList plainFilesOf(const QString &folder);

} // namespace widgets
