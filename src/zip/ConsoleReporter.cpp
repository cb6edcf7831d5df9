// SPDX-License-Identifier: GPL-3.0-or-later
#include "zip/ZipReporter.h"

#include "platform/NativeName.h"

#include <cstdio>

namespace archiver {

namespace {

// Runs the work directly on the caller's thread and reports only its end, on stderr; progress is
// dropped and cancelled() answers false, so nothing here stops a run.
class ConsoleReporter : public ZipReporter {
public:
    void carryOut(const std::function<void()> &work) override { work(); }
    void waiting(const QString &) override {}
    void collecting(const QString &, qsizetype) override {}
    void writing(const QString &, double) override {}
    void handingBack(const QString &, const QString &, double) override {}
    void finished(ZipOutcome, const QString &message) override
    {
        // The outcome is not printed, so the message alone has to tell success from failure.
        std::fputs(platform::toNativeName(message + u'\n').constData(), stderr);
    }
    bool cancelled() const override { return false; }
};

} // namespace

std::unique_ptr<ZipReporter> makeConsoleReporter() { return std::make_unique<ConsoleReporter>(); }

} // namespace archiver
