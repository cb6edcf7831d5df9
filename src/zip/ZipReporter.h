// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How an archiver run tells what it is doing: a small window where there is a display,
// standard error where there is none.

#include "zip/ZipArguments.h"

#include <QString>

#include <functional>
#include <memory>

namespace archiver {

enum class ZipOutcome {
    Written,          // every file found is in the archive
    WrittenWithGaps,  // the archive was written, but files that could not be read are missing
    NothingWritten,   // the archive was left as it was
    Cancelled,        // stopped on request; the archive was left as it was
};

class ZipReporter {
public:
    virtual ~ZipReporter() = default;

    // Runs the walk and the writing, which call the steps below; they may be called on
    // another thread than the one that made the reporter.
    virtual void carryOut(const std::function<void()> &work) = 0;

    virtual void waiting(const QString &archive) = 0; // another run is writing into its folder
    virtual void collecting(const QString &archive, qsizetype found) = 0;
    virtual void writing(const QString &archive, double done) = 0; // done: 0 to 1
    virtual void handingBack(const QString &archive, const QString &room, double done) = 0; // done: 0 to 1

    // Whether the run is to stop: asked between the steps above.
    virtual bool cancelled() const = 0;

    // Called after carryOut has returned, on the thread that made the reporter.
    virtual void finished(ZipOutcome outcome, const QString &message) = 0;
};

// A progress window with a Cancel button, and a closing message box. The work runs on a
// thread of its own, so that the window keeps painting and answering. Needs a
// QApplication; call on its GUI thread.
std::unique_ptr<ZipReporter> makeWindowReporter(const ZipRequest &request);
std::unique_ptr<ZipReporter> makeWindowReporter(const HandBackRequest &request, const QString &room);

// The closing message on standard error; no progress, no way to cancel. The work runs on
// the calling thread.
std::unique_ptr<ZipReporter> makeConsoleReporter();

} // namespace archiver
