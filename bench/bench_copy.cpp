// SPDX-License-Identifier: GPL-3.0-or-later
// The copy run of the copy dialog's copy button, on a room given on the command line:
// the named files of a source folder into every student folder, with a silent answerer
// that presses OK in place of the message boxes.
//
// Usage: bench_copy ROOT MASK SOURCE_FOLDER FILE...
// Exits with 0 when every copy succeeded and the run ended with text 1503.
// BENCH_COPY_WORKERS=N makes the run copy with N workers in place of the program's own
// number, for choosing that number; the run is then the same without its end message.

#include "BenchDriver.h"
#include "actions/CopyRun.h"
#include "actions/StudentFolders.h"
#include "lang/TextCatalogue.h"
#include "toolkit/Modal.h"
#include "util/MSG_BOX.h"

#include <QApplication>
#include <QDialog>
#include <QStringList>

#include <cstdio>

int main(int argc, char **argv)
{
    // The run shows the wait cursor, which takes a GUI application; none is shown.
    bench::startAsTheProgram(argv);
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.size() < 4) {
        std::fputs("usage: bench_copy ROOT MASK SOURCE_FOLDER FILE...\n", stderr);
        return 2;
    }
    bench::useRoom(arguments.at(0), arguments.at(1));

    bench::SilentModal silent;
    platform::setModal(&silent);
    if (const std::optional<int> workers = bench::copyWorkersAskedFor()) {
        actions::UnwatchedProgress progress;
        if (actions::copyIntoStudentFolders(arguments.at(2), arguments.mid(3), actions::listStudentFolders().folders, progress, *workers).completed)
            silent.messages << GET_TEXT(1503);
    } else {
        actions::copyToStudentFolders(arguments.at(2), arguments.mid(3));
    }
    platform::setModal(nullptr);

    if (silent.questions > 0 || silent.messages != QStringList{GET_TEXT(1503)}) {
        std::fprintf(stderr, "%d failed copies; end message: %s\n", silent.questions,
                     qPrintable(silent.messages.join(u'|')));
        return 1;
    }
    return 0;
}
