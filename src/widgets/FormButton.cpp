#include "widgets/FormButton.h"

FormButton::FormButton(QWidget *parent)
    : QPushButton(parent)
{
    setAutoDefault(true);
}
