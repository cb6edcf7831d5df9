// SPDX-License-Identifier: GPL-3.0-or-later
// Clears the student folders of a room the way the delete button does, without a window:
//
//     bench_clear ROOT MASK MODE [WORKERS]    MODE 1: files only, 2: files and subfolders
//
// The completion message goes to a silent answerer; the exit status is 0 when it was
// text 1502 (everything went) and 1 otherwise, with the message on standard error.
// WORKERS, for choosing their number by measurement, clears the student folders with
// that many workers instead of the program's own number; then the exit status is 0 when
// student folders were found and nothing stayed.

#include "BenchDriver.h"
#include "actions/DELETE_STUDENT_DATA.h"
#include "actions/StudentFolderClearing.h"
#include "actions/StudentFolders.h"
#include "lang/TextCatalogue.h"
#include "toolkit/Modal.h"
#include "platform/NativeName.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char *argv[])
{
    const int workers = argc == 5 ? std::atoi(argv[4]) : 0;
    if (argc < 4 || argc > 5 || (std::strcmp(argv[3], "1") != 0 && std::strcmp(argv[3], "2") != 0)
        || (argc == 5 && workers < 1)) {
        std::fprintf(stderr, "usage: bench_clear ROOT MASK MODE [WORKERS]   (MODE 1: files only, 2: files and "
                             "subfolders)\n");
        return 2;
    }
    const QString root = platform::fromNativeName(argv[1]);
    const QString mask = platform::fromNativeName(argv[2]);
    const bool withSubfolders = std::strcmp(argv[3], "2") == 0;

    // The run shows the wait cursor and, when it lasts, the progress window: a widget
    // application, but no screen.
    bench::startAsTheProgram(argv);
    QApplication application(argc, argv);
    bench::useRoom(root, mask);

    if (workers > 0) {
        const actions::StudentFolderList students = actions::listStudentFolders();
        actions::UnwatchedProgress progress;
        const actions::FolderFailures stayed
            = actions::clearStudentFolders(students.folders, withSubfolders, actions::sparedFolders(), progress, workers);
        return students.outcome == actions::StudentFolderSearch::Found && stayed.count == 0 ? 0 : 1;
    }

    bench::SilentModal modal;
    platform::setModal(&modal);
    DELETE_STUDENT_DATA(withSubfolders);
    platform::setModal(nullptr);

    const QString told = modal.messages.isEmpty() ? QString() : modal.messages.last();
    if (told == GET_TEXT(1502))
        return 0;
    std::fprintf(stderr, "%s\n", qPrintable(platform::normalizeLineBreaks(told)));
    return 1;
}
