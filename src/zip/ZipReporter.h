// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How an archiver run tells what it is doing: a small window where there is a display,
// standard error where there is none.

#include <QString>

#include <memory>

enum class ZipOutcome {
    Written,          // every file found is in the archive
    WrittenWithGaps,  // the archive was written, but files that could not be read are missing
    NothingWritten,   // the archive was left as it was
    Cancelled,        // stopped on request; the archive was left as it was
};

class ZipReporter {
public:
    virtual ~ZipReporter() = default;

    virtual void waiting(const QString &archive) = 0; // another run is writing into it
    virtual void collecting(const QString &archive, qsizetype found) = 0;
    virtual void writing(const QString &archive, double done) = 0; // done: 0 to 1
    virtual void finished(ZipOutcome outcome, const QString &message) = 0;

    // Whether the run is to stop: asked between the steps above.
    virtual bool cancelled() const = 0;
};

// A progress window with a Cancel button, and a closing message box. Needs a QApplication.
std::unique_ptr<ZipReporter> makeWindowReporter();

// The closing message on standard error; no progress, no way to cancel.
std::unique_ptr<ZipReporter> makeConsoleReporter();
