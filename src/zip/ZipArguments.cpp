// SPDX-License-Identifier: GPL-3.0-or-later
#include "zip/ZipArguments.h"

#include "zip/ZipTexts.h"

using namespace Qt::StringLiterals;

namespace archiver {

// Turns the command line into a ZipCommand and supplies the usage, help and version texts. The
// call starts as Wrong and changes only once a whole collect or hand-back has been recognised, so
// every early `return command` reports a misfit. Options end at the first argument without a
// leading dash; what follows is taken by position. Usage and help are translated when called, so
// the translation must be installed before them, though not before parsing.
ZipCommand parseZipArguments(const QStringList &arguments)
{
    ZipCommand command{ZipCall::Wrong, {}};
    ZipRequest &request = command.request;
    bool adding = false;
    bool extracting = false;
    bool replacing = false;
    qsizetype next = 0;
    for (; next < arguments.size() && arguments.at(next).startsWith(u'-'); ++next) {
        const QString &option = arguments.at(next);
        // Answers at once, whatever options came before: "-a --help" gives Help, but "-x --help"
        // has already ended as Wrong.
        if (option == u"--help"_s)
            return {ZipCall::Help, {}};
        if (option == u"--version"_s)
            return {ZipCall::Version, {}};
        if (option == u"-a"_s)
            adding = true;
        else if (option == u"-r"_s)
            request.recurse = true;
        else if (option == u"-e"_s)
            extracting = true;
        else if (option == u"-o"_s)
            replacing = true;
        else
            return command;
    }
    if (extracting) {
        if (adding || request.recurse || next >= arguments.size())
            return command;
        // Past the end, value() gives an empty string and mid() an empty list: "-e a.zip" leaves
        // the folder empty and the patterns none, meaning the INI file's room and every entry.
        command.handBack = {arguments.at(next), arguments.value(next + 1), arguments.mid(next + 2), replacing};
        command.call = ZipCall::HandBack;
        return command;
    }
    // "-o" without "-e" is refused rather than ignored.
    if (replacing)
        return command;
    // Archive and one pattern at least: "-a a.zip" leaves 2 - 1 = 1 and is Wrong.
    if (!adding || arguments.size() - next < 2)
        return command;
    request.archive = arguments.at(next);
    request.patterns = arguments.mid(next + 1);
    command.call = ZipCall::Run;
    return command;
}

QString zipUsage()
{
    return ZipText::tr("Usage: trelvix-zip -a [-r] ARCHIVE PATTERN...\n"
                       "       trelvix-zip -e [-o] ARCHIVE [FOLDER [PATTERN...]]");
}

QString zipHelp()
{
    // The statuses listed here must agree with the constants in ZipRun.h. Editing the English text
    // also changes the key its translation is found by.
    return zipUsage() + u'\n'
           + ZipText::tr(
               "-a: adds every file whose name matches the last part of a PATTERN (a folder and\n"
               "a wildcard, letter case ignored) to ARCHIVE, which is made when it does not exist.\n"
               "-e: hands the entries of ARCHIVE (those whose whole names match a PATTERN, or\n"
               "all) back to the same path below FOLDER, each into its student folder, which\n"
               "must exist. Without FOLDER: into the room of the INI file beside the program,\n"
               "chosen in a window. A file changed after its entry stays, and so does an entry\n"
               "that would leave the room, is a link or is damaged; each is named.\n"
               "\n"
               "  -a         collect: add the files to ARCHIVE\n"
               "  -r         also from every folder below each pattern's folder\n"
               "  -e         hand back: write the entries of ARCHIVE into FOLDER\n"
               "  -o         also replace files changed after their entry\n"
               "  --help     show this help and exit\n"
               "  --version  show the version and exit\n"
               "\n"
               "Exit status:\n"
               "  0  every file found is in the archive; every entry chosen was handed back\n"
               "  1  nothing was written, an earlier archive stays as it was; or the hand-back\n"
               "     failed\n"
               "  2  the command line was not understood\n"
               "  3  the archive was written, but files that could not be read are missing; or\n"
               "     some entries were not handed back, and are named\n"
               "  4  cancelled: nothing was written; what went back before stays");
}

// TRELVIX_VERSION must be a string literal, as it is joined at compile time.
QString zipVersion() { return QStringLiteral("trelvix-zip " TRELVIX_VERSION); }

} // namespace archiver
