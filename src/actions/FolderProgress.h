// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How far a run over the student folders has come, told by the run's threads and read by
// the GUI thread, which each change wakes; and whether the run is to stop.

#include "actions/RunProgress.h"
#include "run/GuiThreadRun.h"

#include <QStringList>

#include <mutex>

namespace actions {

class FolderProgress : public RunProgress {
public:
    struct State {
        qsizetype folderCount = 0;
        qsizetype foldersDone = 0;
        QString current; // the folder begun last of those still being worked on, or empty
    };

    explicit FolderProgress(run::GuiThreadRun &run);

    // How many student folders the run goes through, once they have been found.
    void setFolderCount(qsizetype count);

    void working(const QString &folder) override;
    void finished(const QString &folder) override;
    bool stopRequested() const override { return m_run.stopRequested(); }

    State state() const;

private:
    run::GuiThreadRun &m_run;
    mutable std::mutex m_mutex;
    qsizetype m_folderCount = 0;
    qsizetype m_foldersDone = 0;
    QStringList m_working; // in the order they were begun
};

} // namespace actions
