// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The locale a language file names, so that the toolkit's own words and the archiver
// speak the chosen language too: a text of our own, "8=en" in ENGLISH.MSG. A language
// file without it leaves them to the desktop's language.

#include <QLocale>

#include <optional>

// The text number of the locale: a general text (1..100), which every language file may
// set, and none of the built-in texts.
inline constexpr qint32 kLocaleText = 8;

// The locale the texts in force name (text kLocaleText, such as "en" or "de_AT"), or
// nothing when they name none, or none the toolkit knows.
std::optional<QLocale> localeOfTexts();
