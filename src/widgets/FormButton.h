#pragma once
// A push button of one of the program's forms, placed where the form has it and named as
// the form names it (the name is also the caption until the texts are set). As on the
// classic desktop, Enter presses the button that has the focus, else the default button.

#include <QPushButton>
#include <QRect>

QPushButton *formButton(QWidget *parent, const char *name, QRect geometry);
