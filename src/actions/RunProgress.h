// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a run over the student folders tells about its progress while it works. It is told
// from the threads that do the work, several at once, so an implementation guards itself.

#include <QString>

namespace actions {

class RunProgress {
public:
    virtual ~RunProgress() = default;

    // Work on `folder` has begun.
    virtual void working(const QString &folder) = 0;

    // `folder` is finished: nothing more will be done in it.
    virtual void finished(const QString &folder) = 0;

    // Whether the run has been asked to stop (Cancel in the progress window, a quit): no
    // further folder or copy is begun, and what is in hand ends as at Cancel in a question.
    virtual bool stopRequested() const { return false; }
};

// Progress nobody watches.
class UnwatchedProgress : public RunProgress {
public:
    void working(const QString &) override {}
    void finished(const QString &) override {}
};

} // namespace actions
