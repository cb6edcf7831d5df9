// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A push button of one of the program's forms. As on the classic desktop, Enter presses
// the button that has the focus, else the default button, also on a form that is no dialog.

#include <QPushButton>

namespace widgets {

class FormButton : public QPushButton {
    Q_OBJECT
public:
    explicit FormButton(QWidget *parent = nullptr);
};

} // namespace widgets
