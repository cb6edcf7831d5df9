// SPDX-License-Identifier: GPL-3.0-or-later
#include "zip/ZipArguments.h"

#include "zip/ZipTexts.h"

using namespace Qt::StringLiterals;

ZipCommand parseZipArguments(const QStringList &arguments)
{
    ZipCommand command{ZipCall::Wrong, {}};
    ZipRequest &request = command.request;
    bool adding = false;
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
        else
            return command;
    }
    if (!adding || arguments.size() - next < 2)
        return command;
    request.archive = arguments.at(next);
    request.patterns = arguments.mid(next + 1);
    command.call = ZipCall::Run;
    return command;
}

QString zipUsage() { return ZipText::tr("Usage: trelvix-zip -a [-r] ARCHIVE PATTERN..."); }

QString zipHelp()
{
    return zipUsage() + u'\n'
           + ZipText::tr(
               "Adds every file whose name matches the last part of a PATTERN (a folder and a\n"
               "wildcard, letter case ignored) to ARCHIVE, which is made when it does not exist.\n"
               "\n"
               "  -a         add the files to ARCHIVE (required)\n"
               "  -r         also from every folder below each pattern's folder\n"
               "  --help     show this help and exit\n"
               "  --version  show the version and exit\n"
               "\n"
               "Exit status:\n"
               "  0  every file found is in the archive\n"
               "  1  nothing was written; an earlier archive stays as it was\n"
               "  2  the command line was not understood\n"
               "  3  the archive was written, but files that could not be read are missing");
}

QString zipVersion() { return QStringLiteral("trelvix-zip " TRELVIX_VERSION); }
