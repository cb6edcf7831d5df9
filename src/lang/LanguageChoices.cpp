// SPDX-License-Identifier: GPL-3.0-or-later
// LANG95_F: the languages offered.
#include "lang/LanguageChoices.h"

#include "lang/LanguageFileLines.h"
#include "platform/Characters.h"
#include "platform/FolderSearch.h"
#include "platform/PlainFile.h"
#include "util/JOIN_PATH.h"
#include "util/NameOrder.h"
#include "util/TRIM_BLANKS.h"

#include <QSet>

namespace lang {

namespace {

constexpr int kCutLength = 20;

// The first `count` characters; a character beyond the Basic Multilingual Plane (two
// UTF-16 units) is never split in half.
QString firstCharacters(const QString &text, int count)
{
    qsizetype end = 0;
    for (int taken = 0; taken < count && end < text.size(); ++taken) {
        end += platform::unitsOfCharacterAt(text, end);
    }
    return text.left(end);
}

// Only the first non-empty line of a file can declare its language, so no more of the
// file is read.
std::optional<QString> declaredLanguage(const QString &path)
{
    LanguageFileLines lines = LanguageFileLines::upToFirstTextOf(path);
    if (!lines.opened())
        return std::nullopt;
    while (const std::optional<QString> line = lines.next()) {
        if (!line->isEmpty())
            return languageNameOfLine(*line);
    }
    return std::nullopt;
}

// Names are told apart without regard to letter case.
QString nameKey(const QString &name) { return name.toCaseFolded(); }

} // namespace

std::optional<QString> languageNameOfLine(const QString &line)
{
    // A line without "=" has an empty key, and one that ends in "=" an empty name, so
    // neither passes; nor, therefore, does any line shorter than "0=X".
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0)
        return std::nullopt;
    if (TRIM_BLANKS(firstCharacters(line.left(equals), kCutLength)) != u"0")
        return std::nullopt;
    const QString upper = TRIM_BLANKS(firstCharacters(line.sliced(equals + 1), kCutLength)).toUpper();
    // Upper-casing can lengthen a name ("ß" becomes "SS"), so it is cut again; the cut can
    // end on a blank, which goes as well.
    const QString name = TRIM_BLANKS(firstCharacters(upper, kCutLength));
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

QList<LanguageChoice> findLanguages(const QString &folder, const QString &defaultName)
{
    QList<LanguageChoice> languages;
    QSet<QString> namesTaken;
    bool languageFileFound = false;
    platform::FolderSearch search(JOIN_PATH(folder, QStringLiteral("*.MSG")), platform::SearchFor::Files);
    while (const std::optional<platform::FoundEntry> entry = search.next()) {
        const QString path = JOIN_PATH(folder, entry->name);
        // Hidden files are not offered.
        if (platform::isHiddenName(entry->name) || !platform::isPlainFile(path))
            continue;
        languageFileFound = true;
        const std::optional<QString> name = declaredLanguage(path);
        if (name && !namesTaken.contains(nameKey(*name))) {
            namesTaken.insert(nameKey(*name));
            languages.append({*name, entry->name});
        }
    }
    if (!languageFileFound)
        return {};
    if (!namesTaken.contains(nameKey(defaultName)))
        languages.append({defaultName, QString()});
    util::sortByName(languages, [](const LanguageChoice &language) { return language.name; });
    return languages;
}

} // namespace lang
