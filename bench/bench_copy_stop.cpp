// SPDX-License-Identifier: GPL-3.0-or-later
// How soon a copy run stops once it is asked to (Cancel, a quit, a signal), on a room given
// on the command line: the named files of a source folder into every student folder, the
// stop asked for a given time after the start. Prints how long the run took to return
// after the stop and how many hidden copies it left in the student folders.
//
// Usage: bench_copy_stop ROOT MASK SOURCE_FOLDER STOP_AFTER_MS FILE...
// BENCH_COPY_WORKERS=N copies with N workers in place of the program's own number.
// Exits with 0 when the run stopped and left no hidden copy.

#include "BenchDriver.h"
#include "actions/CopyRun.h"
#include "actions/StudentFolders.h"
#include "lang/TextCatalogue.h"
#include "toolkit/Modal.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QStringList>

#include <atomic>
#include <cstdio>

namespace {

// The run is asked to stop once `stopAfter` milliseconds have passed since its start.
class TimedStop : public actions::RunProgress {
public:
    explicit TimedStop(qint64 stopAfter) : m_stopAfter(stopAfter) { m_clock.start(); }
    void working(const QString &) override {}
    void finished(const QString &) override {}
    bool stopRequested() const override { return m_clock.elapsed() >= m_stopAfter; }
    qint64 sinceTheStop() const { return m_clock.elapsed() - m_stopAfter; }

private:
    QElapsedTimer m_clock;
    const qint64 m_stopAfter;
};

} // namespace

int main(int argc, char **argv)
{
    bench::startAsTheProgram(argv);
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.size() < 5) {
        std::fputs("usage: bench_copy_stop ROOT MASK SOURCE_FOLDER STOP_AFTER_MS FILE...\n", stderr);
        return 2;
    }
    bench::useRoom(arguments.at(0), arguments.at(1));
    bench::SilentModal silent;
    platform::setModal(&silent);
    const QStringList folders = actions::listStudentFolders().folders;

    TimedStop progress(arguments.at(3).toLongLong());
    const bool completed = actions::copyIntoStudentFolders(arguments.at(2), arguments.mid(4), folders, progress,
                                                  bench::copyWorkersAskedFor().value_or(actions::kCopyWorkers))
                               .completed;
    const qint64 afterTheStop = progress.sinceTheStop();
    platform::setModal(nullptr);

    qsizetype hiddenLeft = 0;
    for (const QString &folder : folders)
        hiddenLeft += QDir(folder).entryList({QStringLiteral(".trelvix-*")}, QDir::Files | QDir::Hidden).size();
    std::printf("%s; returned %lld ms after the stop; %lld hidden copies left\n",
                completed ? "completed" : "stopped", static_cast<long long>(afterTheStop),
                static_cast<long long>(hiddenLeft));
    return !completed && hiddenLeft == 0 ? 0 : 1;
}
