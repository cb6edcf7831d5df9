// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A process starter that starts nothing: it records each start and answers as told; a
// "started" program ends at the next turn of the event loop with the exit status told.

#include "platform/ProcessStarter.h"

#include <QList>

struct StartedProgram {
    QString program;
    QStringList arguments;
};

class RecordingStarter : public platform::ProcessStarter {
public:
    RecordingStarter();  // puts itself in force
    ~RecordingStarter() override; // brings back the operating system's

    std::unique_ptr<platform::StartedProgram> start(const QString &program, const QStringList &arguments) override;

    bool startSucceeds = true;
    int exitStatus = 0;
    QList<StartedProgram> started;
};
