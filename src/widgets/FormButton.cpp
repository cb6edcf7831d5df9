// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/FormButton.h"

namespace widgets {

FormButton::FormButton(QWidget *parent)
    : QPushButton(parent)
{
    setAutoDefault(true);
}

} // namespace widgets
