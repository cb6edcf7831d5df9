// SPDX-License-Identifier: GPL-3.0-or-later
// trelvix-zip: the archiver TRELVIX starts to collect student work, and that hands it back.
//   trelvix-zip -a [-r] ARCHIVE PATTERN...
//   trelvix-zip -e [-o] ARCHIVE [FOLDER [PATTERN...]]

#include "platform/NativeName.h"
#include "toolkit/ProgramIdentity.h"
#include "toolkit/ToolkitTranslations.h"
#include "zip/FoundFiles.h"
#include "zip/HandBackCommand.h"
#include "zip/ZipArguments.h"
#include "zip/ZipReporter.h"
#include "zip/ZipRun.h"
#include "zip/ZipTexts.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <memory>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// Without a display (a script, a test, a remote shell) the run reports on standard error.
bool hasDisplay()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.startsWith("offscreen") || platform.startsWith("minimal"))
        return false;
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// Fixed limits for the C library's heap, rather than the limits it moves as it goes: zlib
// takes a few hundred kilobytes for each file written and gives them back at once; they
// stay in the heap for the next file instead of going back to the system and being
// faulted in again. The blocks of found files are mappings of their own, given back as
// soon as they are read.
void tuneHeap()
{
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, int(archiver::kFoundFilesMappedFrom));
    mallopt(M_TRIM_THRESHOLD, 8 << 20);
#endif
}

// The archiver's windows carry TRELVIX's id and icon, and the toolkit's own buttons speak
// the desktop's language.
void presentWindows()
{
    toolkit::presentAsTrelvix();
    toolkit::installToolkitTranslations();
}

void print(const QString &text, FILE *stream) { std::fputs(platform::toNativeName(text + u'\n').constData(), stream); }

} // namespace

int main(int argc, char **argv)
{
    tuneHeap();
    // The arguments are taken byte for byte, so that any file name reaches the disk as given.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(platform::fromNativeName(argv[i]));
    const archiver::ZipCommand command = archiver::parseZipArguments(arguments);

    // Qt is given the program's name alone: a pattern must not be read as a Qt option.
    int qtArgumentCount = 1;
    const bool withWindow = (command.call == archiver::ZipCall::Run || command.call == archiver::ZipCall::HandBack) && hasDisplay();
    const std::unique_ptr<QCoreApplication> application
        = withWindow ? std::make_unique<QApplication>(qtArgumentCount, argv)
                     : std::make_unique<QCoreApplication>(qtArgumentCount, argv);
    archiver::installZipTranslation();

    switch (command.call) {
    case archiver::ZipCall::Help:
        print(archiver::zipHelp(), stdout);
        return EXIT_SUCCESS;
    case archiver::ZipCall::Version:
        print(archiver::zipVersion(), stdout);
        return EXIT_SUCCESS;
    case archiver::ZipCall::Wrong:
        print(archiver::zipUsage(), stderr);
        return archiver::kZipBadCommandLine;
    case archiver::ZipCall::HandBack:
        if (withWindow)
            presentWindows();
        return archiver::runHandBackCommand(command.handBack, withWindow);
    case archiver::ZipCall::Run:
        break;
    }
    if (!withWindow)
        return archiver::runZip(command.request, *archiver::makeConsoleReporter());
    presentWindows();
    return archiver::runZip(command.request, *archiver::makeWindowReporter(command.request));
}
