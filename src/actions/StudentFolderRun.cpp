// SPDX-License-Identifier: GPL-3.0-or-later
#include "actions/StudentFolderRun.h"

#include "actions/ProgressWindow.h"
#include "toolkit/GuiThreadRun.h"
#include "toolkit/OverrideCursor.h"

#include <QApplication>
#include <QElapsedTimer>

#include <memory>

namespace {

// A run shorter than this shows no progress window, so a quick one does not flicker.
constexpr qint64 kQuietMilliseconds = 1000;

// The window the progress window stands over: the main window, which stays while the run
// goes on (the dialog that started the run has gone, and a question comes and goes).
QWidget *mainWindow()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && !window->inherits("QDialog"))
            return window;
    }
    return nullptr;
}

} // namespace

void runOverStudentFolders(const std::function<void(FolderProgress &progress)> &work)
{
    const platform::OverrideCursor busy(Qt::WaitCursor);
    FolderProgress progress;
    std::unique_ptr<ProgressWindow> window;
    QElapsedTimer running;
    running.start();
    platform::runOffGuiThread([&] { work(progress); },
                              [&] {
                                  if (!window && running.elapsed() >= kQuietMilliseconds) {
                                      window = std::make_unique<ProgressWindow>(mainWindow());
                                      window->show();
                                  }
                                  if (window)
                                      window->showState(progress.state());
                              });
}
