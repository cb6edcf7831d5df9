// SPDX-License-Identifier: GPL-3.0-or-later
// Opening the copy dialog on one source folder, as the copy button does, and showing it
// with its lists filled; prints how long that took and how many files the list shows.
//
// Usage: bench_file_list FOLDER [EXPECTED_FILE_COUNT]
// Runs offscreen unless a platform is chosen; exits with 1 when the count differs.

#include "BenchDriver.h"
#include "actions/TCOPY_ACTION_DLG.h"
#include "widgets/FileList.h"
#include "config/Configuration.h"
#include "lang/TextCatalogue.h"
#include "lang/REGISTER_PROGRAM_TEXTS.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    bench::startAsTheProgram(argv);
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.isEmpty()) {
        std::fputs("usage: bench_file_list FOLDER [EXPECTED_FILE_COUNT]\n", stderr);
        return 2;
    }
    REGISTER_BASE_TEXTS();
    REGISTER_PROGRAM_TEXTS();
    config::setSourceFolder(QStringLiteral("Bench"), arguments.at(0));

    QElapsedTimer clock;
    clock.start();
    TCOPY_ACTION_DLG dialog;
    dialog.show();
    QApplication::processEvents();
    const qint64 elapsed = clock.elapsed();

    const qsizetype shown = dialog.SOURCE_FILELIST->names().size();
    std::printf("%lld ms to open and show %lld files\n", static_cast<long long>(elapsed), static_cast<long long>(shown));
    if (arguments.size() > 1 && shown != arguments.at(1).toLongLong())
        return 1;
    return 0;
}
