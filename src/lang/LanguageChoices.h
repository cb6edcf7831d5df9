// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// LANG95_F: the languages offered at start-up: every ordinary "*.MSG" file in the program's folder
// names its language on its first non-empty line, "0=NAME".

#include <QList>
#include <QString>

#include <optional>

namespace lang {

// A language as offered: its name and the file that declared it, kept together so that
// choosing a name always loads its own file. The default entry has no file, and choosing
// it keeps the built-in texts.
struct LanguageChoice {
    QString name;
    QString file; // without folder
};

// The language a file's first non-empty line declares: key "0" (blanks around it allowed),
// "=", and a name, which comes cut to 20 characters, without blanks around it, in upper
// case. Nothing when the line declares no language.
std::optional<QString> languageNameOfLine(const QString &line);

// The languages of the language files in `folder`, in the order of the search, the first
// file of a name keeping it; then `defaultName` without a file unless a file declared it
// (in any letter case); sorted by name without regard to case, as the locale orders
// them. Empty when the folder holds no language file at all, so that nothing is offered.
QList<LanguageChoice> findLanguages(const QString &folder, const QString &defaultName);

} // namespace lang
