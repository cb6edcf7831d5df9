// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a huge INI file and a huge language file, as start-up does: both are mostly
// comments, unknown keys and the same numbers over and over, with the lines that count at
// their ends. Prints how long each reading took.
//
// Usage: bench_large_files FOLDER MEGABYTES
// Writes big.ini and BIG.MSG of about MEGABYTES each into FOLDER; exits with 1 when a
// line at the end was not read.

#include "BenchDriver.h"
#include "config/Configuration.h"
#include "config/StartUp.h"
#include "lang/TextCatalogue.h"
#include "lang/REGISTER_PROGRAM_TEXTS.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>

namespace {

bool write(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

void report(const char *what, const QElapsedTimer &clock, qsizetype bytes)
{
    std::printf("%lld ms to read the %s (%lld MB)\n", static_cast<long long>(clock.elapsed()), what,
                static_cast<long long>(bytes >> 20));
}

} // namespace

int main(int argc, char **argv)
{
    // A failure is told in a message box, as at start-up.
    bench::startAsTheProgram(argv);
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.size() != 2) {
        std::fputs("usage: bench_large_files FOLDER MEGABYTES\n", stderr);
        return 2;
    }
    const QString folder = arguments.at(0);
    const qsizetype size = arguments.at(1).toLongLong() * 1024 * 1024;
    REGISTER_BASE_TEXTS();
    REGISTER_PROGRAM_TEXTS();

    QByteArray filler;
    for (int i = 0; filler.size() < size / 2; ++i)
        filler += "; comment line " + QByteArray::number(i) + "\r\n" + (i % 100 == 0 ? "key=value\r\n" : "");
    const QByteArray here = folder.toUtf8();
    const QByteArray ini = "[TARGET]\r\nPATH=" + here + "\r\n" + filler + "[HOME]\r\nPATH=" + here + "\r\n" + filler
                           + "[SOURCE]\r\nDIR05=Vorlagen,/srv/v\r\n";
    QByteArray lines = "0=Riesig\n";
    for (int i = 0; lines.size() < size; ++i)
        lines += QByteArray::number(1000 + i % 5000) + "=Text " + QByteArray::number(i) + "\n";
    lines += "1201=Zuletzt\n";
    const QString iniFile = folder + QStringLiteral("/big.ini");
    const QString languageFile = folder + QStringLiteral("/BIG.MSG");
    if (!write(iniFile, ini) || !write(languageFile, lines)) {
        std::fputs("cannot write into the folder\n", stderr);
        return 2;
    }

    QElapsedTimer clock;
    clock.start();
    const bool configured = READ_CONFIG(iniFile) && HOME_PATH == folder;
    report("INI file", clock, ini.size());
    clock.start();
    const bool loaded = LOAD_LANGUAGE_FILE(languageFile, 1000, 2147483647) == 0 && GET_TEXT(1201) == u"Zuletzt";
    report("language file", clock, lines.size());
    return configured && loaded ? 0 : 1;
}
