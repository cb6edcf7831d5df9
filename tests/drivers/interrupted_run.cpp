// SPDX-License-Identifier: GPL-3.0-or-later
// The program started as the teacher starts it, on the room whose program path is given,
// with a run (clearing or copying) that takes its time, so that another process can end
// it meanwhile: a signal, or the display going away. Each copy waits under a hidden name,
// as on a share without unnamed files, and each file removed or copy put in place waits a
// little. Prints "underway" once the run has come to its first such step.
//
// Usage: interrupted_run PROGRAM_PATH clear|copy

#include "app/TCOPY_MAIN.h"
#include "platform/ExecutablePath.h"
#include "platform/FaultInjection.h"
#include "run/TerminationSignals.h"
#include "support/ScriptedModal.h"
#include "support/TeacherSteps.h"

#include <QApplication>
#include <QTimer>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {

constexpr auto kStepTime = std::chrono::milliseconds(300);

void slowRunAnnounced(platform::FileStep slowStep)
{
    platform::setFaultInjector([slowStep, told = std::make_shared<std::atomic_bool>(false)](platform::FileStep step,
                                                                                         const QString &) {
        if (step == platform::FileStep::MakeUnnamedFile)
            return EOPNOTSUPP;
        if (step == slowStep) {
            if (!told->exchange(true)) {
                std::puts("underway");
                std::fflush(stdout);
            }
            std::this_thread::sleep_for(kStepTime);
        }
        return 0;
    });
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3)
        return 2;
    const bool copying = std::strcmp(argv[2], "copy") == 0;
    int qtArgumentCount = 1;
    QApplication application(qtArgumentCount, argv);
    platform::setExecutablePath(QString::fromLocal8Bit(argv[1]));
    slowRunAnnounced(copying ? platform::FileStep::ReplaceTarget : platform::FileStep::DeleteFile);
    ScriptedModal modal;

    TCOPY_MAIN window;
    if (window.terminationRequested())
        return 1;
    run::quitOnTerminationSignals(); // as the program takes them over: once its start-up is over
    window.show();
    QTimer::singleShot(0, [&] {
        startAction(window, modal, copying);
        QCoreApplication::quit();
    });
    return QApplication::exec();
}
