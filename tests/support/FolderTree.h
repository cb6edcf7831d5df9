// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A folder tree as a test compares it: every entry below a folder, hidden ones too, links
// not followed, named relative to the folder and sorted; a folder's name ends in "/".

#include <QString>
#include <QStringList>

enum class TreeDetail {
    Names,         // "PC01/", "PC01/a.txt"
    Contents,      // a file as "PC01/a.txt=its content"
    SizesAndTimes, // every entry followed by its size and time of change: what any change touches
};

QStringList folderTree(const QString &folder, TreeDetail detail = TreeDetail::Names);
