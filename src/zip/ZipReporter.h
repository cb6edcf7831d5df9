#pragma once
// How an archiver run tells what it is doing: a small window where there is a display,
// standard error where there is none.

#include <QString>

#include <memory>

class ZipReporter {
public:
    virtual ~ZipReporter() = default;

    virtual void collecting(const QString &archive, qsizetype found) = 0;
    virtual void writing(const QString &archive, double done) = 0; // done: 0 to 1
    virtual void finished(bool succeeded, const QString &message) = 0;
};

// A progress window and a closing message box. Needs a QApplication.
std::unique_ptr<ZipReporter> makeWindowReporter();

// The closing message on standard error; no progress.
std::unique_ptr<ZipReporter> makeConsoleReporter();
