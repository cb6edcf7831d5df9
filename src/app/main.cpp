// TRELVIX: the teacher's tool for the student folders of a computer room.

#include "app/TCOPY_MAIN.h"

#include <QApplication>
#include <QScreen>

namespace {

void centreOnScreen(QWidget &window)
{
    const QRect screen = window.screen()->availableGeometry();
    window.move(screen.center() - window.rect().center());
}

} // namespace

int main(int argc, char **argv)
{
    // The program reads no command line: Qt is given the program's name alone.
    Q_UNUSED(argc);
    int qtArgumentCount = 1;
    QApplication application(qtArgumentCount, argv);

    TCOPY_MAIN COPY_MAIN;
    if (COPY_MAIN.terminationRequested())
        return 1;
    centreOnScreen(COPY_MAIN);
    COPY_MAIN.show();
    return application.exec();
}
