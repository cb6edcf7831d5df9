// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The role a screen reader announces for a widget whose class the toolkit would announce
// as something else: a top-level window that is a plain widget (which the toolkit calls a
// filler), a box that only draws a border inside a window (which it calls a frame), or a
// drop-down that has a name of its own (which the toolkit replaces by its current text).

#include <QAccessible>
#include <QString>

class QWidget;

namespace toolkit {

// Gives `widget` that role from now on, in place of what the toolkit may already have
// answered for it; a drop-down given the role ComboBox is then named by its accessible
// name, with its current text as its value. Needs the application object.
void setAccessibleRole(QWidget &widget, QAccessible::Role role);

// A caption as a screen reader says it: without its mnemonic marks ("&Copy" is "Copy",
// "&&" one "&").
QString withoutMnemonic(const QString &caption);

} // namespace toolkit
