// SPDX-License-Identifier: GPL-3.0-or-later
#include "zip/ZipArguments.h"

#include "zip/ZipTexts.h"

using namespace Qt::StringLiterals;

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
        command.handBack = {arguments.at(next), arguments.value(next + 1), arguments.mid(next + 2), replacing};
        command.call = ZipCall::HandBack;
        return command;
    }
    if (replacing)
        return command;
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
    return zipUsage() + u'\n'
           + ZipText::tr(
               "Adds every file whose name matches the last part of a PATTERN (a folder and a\n"
               "wildcard, letter case ignored) to ARCHIVE, which is made when it does not exist.\n"
               "\n"
               "  -a         add the files to ARCHIVE (required)\n"
               "  -r         also from every folder below each pattern's folder\n"
               "\n"
               "Hands the entries of ARCHIVE (those whose names match a PATTERN, or all) back\n"
               "to the same path below FOLDER, the room they were collected from: each into\n"
               "its student folder, which must exist. Without FOLDER, the room the INI file\n"
               "beside the program names, chosen in a window. A file in the room that was\n"
               "changed after its entry stays, and so does every entry that would leave the\n"
               "room, is a link, or is damaged; each is named.\n"
               "\n"
               "  -e         hand the entries back into FOLDER (required)\n"
               "  -o         also replace files changed after their entry\n"
               "  --help     show this help and exit\n"
               "  --version  show the version and exit\n"
               "\n"
               "Exit status:\n"
               "  0  every file found is in the archive; every entry chosen was handed back\n"
               "  1  nothing was written (an earlier archive stays as it was); or the hand-back\n"
               "     failed or was cancelled\n"
               "  2  the command line was not understood\n"
               "  3  the archive was written, but files that could not be read are missing;\n"
               "     or some entries were not handed back");
}

QString zipVersion() { return QStringLiteral("trelvix-zip " TRELVIX_VERSION); }
