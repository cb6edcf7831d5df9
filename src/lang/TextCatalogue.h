// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// LANG95_U: the text catalogue: every visible word is a numbered text. The built-in German texts
// are registered at start-up, and a language file replaces any of them by number.

#include "platform/StringList.h"

#include <QString>

#include <optional>

using T_STRING_LIST = platform::StringList;

// Lines "number=text" in the order of their first registration; one line per number.
extern T_STRING_LIST TEXT_LIST;

// The chosen language file's name without folder; empty while the built-in texts stand.
extern QString LANGUAGE_FILE;

// Registers or replaces a text (trimmed of blanks); 0 and negative numbers are ignored.
void SET_TEXT(qint32 number, const QString &text);

// The text of a number, or the empty string.
QString GET_TEXT(qint32 number);

// Reads a language file: 0 when it was read, else a non-zero error code (the file was
// not opened and the catalogue is unchanged). Numbers 1..100 and low..high are taken.
qint32 LOAD_LANGUAGE_FILE(const QString &file, qint32 low, qint32 high);

namespace lang {

// Sets the texts of every valid line of an opened language file, by the rules above.
class LanguageFileLines;
void readLanguageLines(LanguageFileLines &lines, qint32 low, qint32 high);

} // namespace lang

// The general texts 1..54.
void REGISTER_BASE_TEXTS();

// The number part of a language-file line: leading blanks, then an optional sign and
// decimal digits, or a hexadecimal number after "$", "x", "X", "0x" or "0X" read as a
// 32-bit two's-complement value; nothing after the digits. Nothing when it is not one.
namespace lang {
std::optional<qint32> parseTextNumber(QStringView numberPart);
} // namespace lang
