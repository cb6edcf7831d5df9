// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The archiver's command line, as TRELVIX speaks it: trelvix-zip -a [-r] ARCHIVE PATTERN...
// to collect, trelvix-zip -e [-o] ARCHIVE [FOLDER [PATTERN...]] to hand work back, and
// the two calls every program answers: --help and --version.

#include <QString>
#include <QStringList>

namespace archiver {

struct ZipRequest {
    QString archive;
    QStringList patterns; // each a folder and a wildcard
    bool recurse = false; // also from every folder below each pattern's folder
};

// Handing the entries of an archive back into the room they were collected from.
struct HandBackRequest {
    QString archive;
    QString folder;          // the room; empty: the room of the INI file beside the program
    QStringList patterns;    // wildcards matched against the entries' whole names; none: every entry
    bool replaceNewer = false; // also over files modified after their entry (-o)
};

enum class ZipCall {
    Run,      // collect as `request` says
    HandBack, // hand back as `handBack` says
    Help,    // print the help text
    Version, // print the name and the version
    Wrong    // the arguments do not fit the command line
};

struct ZipCommand {
    ZipCall call;
    ZipRequest request; // for Run
    HandBackRequest handBack = {}; // for HandBack
};

// What the arguments (without the program's name) ask for. "-a" or "-e" is required.
// To collect, "-a" and "-r" come before the archive in any order, and at least one
// pattern follows it; to hand back, "-e" and "-o" come before the archive, and the folder
// and the patterns may follow. "--help" or "--version" among the options asks for that
// alone.
ZipCommand parseZipArguments(const QStringList &arguments);

// The usage line, shown for arguments that do not fit and at the top of the help text.
QString zipUsage();

// The text --help prints.
QString zipHelp();

// The text --version prints: the name and the version.
QString zipVersion();

} // namespace archiver
