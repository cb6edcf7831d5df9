#include "widgets/FolderListing.h"

#include "platform/FolderSearch.h"
#include "util/JOIN_PATH.h"

#include <QCollator>

#include <algorithm>
#include <vector>

namespace {

const QString kEveryName = QStringLiteral("*.*");

// Sort keys are compared as bytes, which keeps sorting a folder of 100,000 files quick.
// The names are case-folded first because a collator for the "C" locale makes its keys
// from the plain text, whatever its case setting; names that differ in letter case alone
// keep a fixed order.
void sortByName(QStringList &names)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<std::pair<QCollatorSortKey, QString>> keyed;
    keyed.reserve(names.size());
    for (const QString &name : names)
        keyed.emplace_back(collator.sortKey(name.toCaseFolded()), name);
    std::sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) {
        const int order = a.first.compare(b.first);
        return order != 0 ? order < 0 : a.second < b.second;
    });
    for (qsizetype i = 0; i < names.size(); ++i)
        names[i] = std::move(keyed[size_t(i)].second);
}

} // namespace

std::optional<QStringList> subfoldersOf(const QString &folder)
{
    platform::FolderSearch search(JOIN_PATH(folder, kEveryName), platform::SearchFor::Folders);
    if (!search.folderOpened())
        return std::nullopt;
    QStringList subfolders;
    while (const auto entry = search.next()) {
        // The folder search already passes over hidden entries.
        if (entry->isFolder && !platform::isDotEntry(entry->name))
            subfolders.append(entry->name);
    }
    sortByName(subfolders);
    return subfolders;
}

QStringList plainFilesOf(const QString &folder)
{
    platform::FolderSearch search(JOIN_PATH(folder, kEveryName), platform::SearchFor::Files);
    QStringList files;
    while (const auto entry = search.next()) {
        if (entry->isPlainFile && !platform::isHiddenName(entry->name))
            files.append(entry->name);
    }
    sortByName(files);
    return files;
}

QString oneLineName(const QString &name)
{
    QString shown = name;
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
