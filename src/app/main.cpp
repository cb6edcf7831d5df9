// SPDX-License-Identifier: GPL-3.0-or-later
// TRELVIX: the teacher's tool for the student folders of a computer room.

#include "actions/TCOLLECT_ACTION_DLG.h"
#include "app/TCOPY_MAIN.h"
#include "toolkit/ClassicLook.h"
#include "toolkit/ProgramIdentity.h"
#include "run/TerminationSignals.h"
#include "toolkit/ToolkitTranslations.h"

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
    toolkit::presentAsTrelvix();
    // The toolkit's own buttons (OK, Cancel, the save dialog's) follow the desktop's
    // language; without translations for it they stay in English.
    toolkit::installToolkitTranslations();
    toolkit::applyClassicLook();
    // Ended by the session or a signal, the program first stops a run going on.
    run::quitOnTerminationSignals();

    TCOPY_MAIN COPY_MAIN;
    TCOLLECT_ACTION_DLG collectDialog; // lives for the whole run as COLLECT_ACTION_DLG
    if (COPY_MAIN.terminationRequested())
        return 1;
    centreOnScreen(COPY_MAIN);
    COPY_MAIN.show();
    return application.exec();
}
