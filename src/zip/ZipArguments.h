#pragma once
// The archiver's command line, as TRELVIX speaks it: trelvix-zip -a [-r] ARCHIVE PATTERN...

#include <QString>
#include <QStringList>

#include <optional>

struct ZipRequest {
    QString archive;
    QStringList patterns; // each a folder and a wildcard
    bool recurse = false; // also from every folder below each pattern's folder
};

// The request the arguments (without the program's name) make, or nothing when they do
// not fit the command line: "-a" is required, "-a" and "-r" come before the archive in
// any order, and at least one pattern follows it.
std::optional<ZipRequest> parseZipArguments(const QStringList &arguments);

// The usage line shown for arguments that do not fit.
QString zipUsage();
