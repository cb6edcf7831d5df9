// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/FolderListing.h"

#include "platform/FolderSearch.h"
#include "util/JOIN_PATH.h"
#include "util/NameOrder.h"

namespace widgets {

namespace {

// Both listings run a FolderSearch over the folder joined with this pattern, filter what it yields
// and sort the names, while oneLineName only prepares a name for display.
const QString kEveryName = QStringLiteral("*.*");

} // namespace

std::optional<QStringList> subfoldersOf(const QString &folder)
{
    platform::FolderSearch search(JOIN_PATH(folder, kEveryName), platform::SearchFor::Folders);
    // Tested before the loop, so that a folder that cannot be opened stays distinct from one
    // without subfolders, which gives an empty list.
    if (!search.folderOpened())
        return std::nullopt;
    QStringList subfolders;
    while (const auto entry = search.next()) {
        // The folder search already passes over hidden entries.
        if (entry->isFolder && !platform::isDotEntry(entry->name))
            subfolders.append(entry->name);
    }
    util::sortByName(subfolders);
    return subfolders;
}

QStringList plainFilesOf(const QString &folder)
{
    platform::FolderSearch search(JOIN_PATH(folder, kEveryName), platform::SearchFor::Files);
    QStringList files;
    while (const auto entry = search.next()) {
        // Hidden names are tested here, where subfoldersOf leaves them to its search.
        if (entry->isPlainFile && !platform::isHiddenName(entry->name))
            files.append(entry->name);
    }
    util::sortByName(files);
    return files;
}

QString oneLineName(const QString &name)
{
    QString shown = name;
    // Replaced one for one, so the length stays: "a\r\nb" shows two symbols. The result no longer
    // names the file on disk.
    for (QChar &character : shown) {
        switch (character.unicode()) {
        case u'\n':
        case u'\v':
        case u'\f':
        case u'\r':
        case u'\u0085':
        case u'\u2028':
        case u'\u2029':
            character = u'\u21B5';
            break;
        default:
            break;
        }
    }
    return shown;
}

} // namespace widgets
