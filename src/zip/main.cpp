// trelvix-zip: the archiver TRELVIX starts to collect student work.
//   trelvix-zip -a [-r] ARCHIVE PATTERN...

#include "platform/NativeName.h"
#include "platform/ToolkitTranslations.h"
#include "zip/ZipArguments.h"
#include "zip/ZipReporter.h"
#include "zip/ZipRun.h"

#include <QApplication>

#include <cstdio>

namespace {

// Without a display (a script, a test, a remote shell) the run reports on standard error.
bool hasDisplay()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.startsWith("offscreen") || platform.startsWith("minimal"))
        return false;
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

} // namespace

int main(int argc, char **argv)
{
    // The arguments are taken byte for byte, so that any file name reaches the disk as given.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(platform::fromNativeName(argv[i]));
    const std::optional<ZipRequest> request = parseZipArguments(arguments);
    if (!request) {
        std::fputs(qPrintable(zipUsage() + u'\n'), stderr);
        return kZipBadCommandLine;
    }

    if (!hasDisplay())
        return runZip(*request, *makeConsoleReporter());

    // Qt is given the program's name alone: a pattern must not be read as a Qt option.
    int qtArgumentCount = 1;
    QApplication application(qtArgumentCount, argv);
    platform::installToolkitTranslations();
    return runZip(*request, *makeWindowReporter());
}
