// SPDX-License-Identifier: GPL-3.0-or-later
#include "actions/StudentFolderRun.h"

#include "actions/ProgressWindow.h"
#include "lang/TextCatalogue.h"
#include "run/GuiThreadRun.h"
#include "toolkit/OverrideCursor.h"
#include "util/MSG_BOX.h"

#include <QApplication>
#include <QTimer>

#include <exception>
#include <memory>

namespace actions {

namespace {

// A run shorter than this shows no progress window, so a quick one does not flicker.
constexpr int kQuietMilliseconds = 1000;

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

RunEnd endOf(run::Stop stop)
{
    switch (stop) {
    case run::Stop::Cancel:
        return RunEnd::Cancelled;
    case run::Stop::Quit:
        return RunEnd::Quit;
    case run::Stop::None:
        break;
    }
    return RunEnd::Completed;
}

QString failureMessage(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &thrown) {
        return GET_TEXT(1523) + u'\r' + QString::fromLocal8Bit(thrown.what());
    } catch (...) {
        return GET_TEXT(1523);
    }
}

} // namespace

RunOutcome runOverStudentFolders(const std::function<void(FolderProgress &progress)> &work)
{
    const toolkit::OverrideCursor busy(Qt::WaitCursor);
    std::unique_ptr<ProgressWindow> window;
    std::unique_ptr<FolderProgress> progress;
    bool windowDue = false; // its second is over, but a question was open
    std::function<void()> showWindow;
    run::GuiThreadRun workRun([&] {
        if (window)
            window->showState(progress->state());
        else if (windowDue && !workRun.questionOpen())
            showWindow();
    });
    progress = std::make_unique<FolderProgress>(workRun);
    // A question stays on top until it is answered: the window comes up after it.
    showWindow = [&] {
        if (workRun.questionOpen()) {
            windowDue = true;
            return;
        }
        window = std::make_unique<ProgressWindow>(mainWindow(), [&] { workRun.requestStop(run::Stop::Cancel); });
        window->showState(progress->state());
        window->show();
    };
    QTimer quietTime;
    quietTime.setSingleShot(true);
    QObject::connect(&quietTime, &QTimer::timeout, [&] { showWindow(); });
    quietTime.start(kQuietMilliseconds);

    RunOutcome outcome;
    try {
        workRun.run([&] { work(*progress); });
        outcome.end = endOf(workRun.stop());
    } catch (...) {
        outcome.end = RunEnd::Failed;
        quietTime.stop();
        window.reset();
        MSG_BOX(failureMessage(std::current_exception()), util::kProgramCaption, MB_OK);
    }
    const FolderProgress::State state = progress->state();
    outcome.foldersDone = state.foldersDone;
    outcome.folderCount = state.folderCount;
    return outcome;
}

QString cancelledMessage(const RunOutcome &outcome)
{
    QString message = GET_TEXT(1522);
    message.replace(QStringLiteral("%1"), QString::number(outcome.foldersDone));
    message.replace(QStringLiteral("%2"), QString::number(outcome.folderCount));
    return message;
}

} // namespace actions
