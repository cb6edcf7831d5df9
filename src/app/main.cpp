// SPDX-License-Identifier: GPL-3.0-or-later
// TRELVIX: the teacher's tool for the student folders of a computer room.

#include "app/Program.h"
#include "platform/SteadyMemory.h"

#include <QApplication>

int main(int argc, char **argv)
{
    platform::keepMemorySteady(argv);
    // The program reads no command line: Qt is given the program's name alone.
    Q_UNUSED(argc);
    int qtArgumentCount = 1;
    QApplication application(qtArgumentCount, argv);
    return app::runProgram();
}
