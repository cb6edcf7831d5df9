// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/RecordingStarter.h"

#include <QTimer>

namespace {

// Notes each start and hands back a program that runs nothing and reports a preset exit status
// from a zero timer.
class EndingProgram : public platform::StartedProgram {
public:
    explicit EndingProgram(int exitStatus) : m_exitStatus(exitStatus) {}

    void whenEnded(std::function<void(int)> ended) override
    {
        m_end.setSingleShot(true);
        QObject::connect(&m_end, &QTimer::timeout, [this, ended = std::move(ended)] { ended(m_exitStatus); });
        // Even a zero delay waits for the event loop, so `ended` is not called from within
        // whenEnded().
        m_end.start(0);
    }

private:
    const int m_exitStatus;
    QTimer m_end;
};

} // namespace

RecordingStarter::RecordingStarter() { platform::setProcessStarter(this); }

RecordingStarter::~RecordingStarter() { platform::setProcessStarter(nullptr); }

std::unique_ptr<platform::StartedProgram> RecordingStarter::start(const QString &program, const QStringList &arguments)
{
    // Recorded before the refusal below, so refused starts are listed too.
    started.append({program, arguments});
    if (!startSucceeds)
        return nullptr;
    return std::make_unique<EndingProgram>(exitStatus);
}
