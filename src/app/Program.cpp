// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Program.h"

#include "actions/TCOLLECT_ACTION_DLG.h"
#include "app/TCOPY_MAIN.h"
#include "run/TerminationSignals.h"
#include "toolkit/ClassicLook.h"
#include "toolkit/PaintingThreads.h"
#include "toolkit/ProgramIdentity.h"
#include "toolkit/ToolkitTranslations.h"

#include <QApplication>
#include <QScreen>

namespace app {

namespace {

void centreOnScreen(QWidget &window)
{
    const QRect screen = window.screen()->availableGeometry();
    window.move(screen.center() - window.rect().center());
}

} // namespace

int runProgram()
{
    toolkit::presentAsTrelvix();
    // The toolkit's own buttons (OK, Cancel, the save dialog's) follow the desktop's
    // language; without translations for it they stay in English.
    toolkit::installToolkitTranslations();
    toolkit::applyClassicLook();
    toolkit::keepPaintingThreads();

    // The start-up runs in the constructor. Until it is over, a signal or the session's
    // end ends the program at once: there is nothing to clean up yet, and the event loop
    // a quit would end is not running.
    TCOPY_MAIN COPY_MAIN;
    TCOLLECT_ACTION_DLG collectDialog; // lives for the whole run as COLLECT_ACTION_DLG
    if (COPY_MAIN.terminationRequested())
        return 1;
    // From here on, ended by the session or a signal, the program first stops a run going on.
    run::quitOnTerminationSignals();
    centreOnScreen(COPY_MAIN);
    COPY_MAIN.show();
    return QApplication::exec();
}

} // namespace app
