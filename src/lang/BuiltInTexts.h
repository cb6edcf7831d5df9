// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// LANG95_U: the built-in texts are tables of number and text, registered in table order: the order
// decides the lines' positions in the catalogue.

#include "lang/TextCatalogue.h"

#include <QStringView>

#include <span>

namespace lang {

struct BuiltInText {
    qint32 number;
    QStringView text;
};

inline void registerBuiltInTexts(std::span<const BuiltInText> texts)
{
    for (const BuiltInText &builtIn : texts)
        SET_TEXT(builtIn.number, builtIn.text.toString());
}

} // namespace lang
