#include "widgets/FormButton.h"

QPushButton *formButton(QWidget *parent, const char *name, QRect geometry)
{
    auto *button = new QPushButton(QString::fromLatin1(name), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(geometry);
    button->setAutoDefault(true);
    return button;
}
