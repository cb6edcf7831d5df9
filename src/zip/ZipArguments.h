// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The archiver's command line, as TRELVIX speaks it: trelvix-zip -a [-r] ARCHIVE PATTERN...
// and the two calls every program answers: --help and --version.

#include <QString>
#include <QStringList>

struct ZipRequest {
    QString archive;
    QStringList patterns; // each a folder and a wildcard
    bool recurse = false; // also from every folder below each pattern's folder
};

enum class ZipCall {
    Run,     // collect as `request` says
    Help,    // print the help text
    Version, // print the name and the version
    Wrong    // the arguments do not fit the command line
};

struct ZipCommand {
    ZipCall call;
    ZipRequest request; // for Run
};

// What the arguments (without the program's name) ask for. "-a" is required, "-a" and
// "-r" come before the archive in any order, and at least one pattern follows it.
// "--help" or "--version" among the options asks for that alone.
ZipCommand parseZipArguments(const QStringList &arguments);

// The usage line, shown for arguments that do not fit and at the top of the help text.
QString zipUsage();

// The text --help prints.
QString zipHelp();

// The text --version prints: the name and the version.
QString zipVersion();
