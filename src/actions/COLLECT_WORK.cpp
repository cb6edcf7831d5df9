// SPDX-License-Identifier: GPL-3.0-or-later
#include "actions/COLLECT_WORK.h"

#include "config/Configuration.h"
#include "lang/TextCatalogue.h"
#include "platform/ProcessStarter.h"
#include "platform/Modal.h"
#include "run/HeldActions.h"
#include "util/JOIN_PATH.h"

#include <QEventLoop>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// Only the ASCII letters change, so that no other letter can pass for one of ".ZIP".
QString upperAscii(QString text)
{
    for (QChar &c : text) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
    }
    return text;
}

// The archiver that comes with the program, which alone tells a Cancel by its exit status.
bool isBundledArchiver(const QString &program) { return QFileInfo(program).fileName() == u"trelvix-zip"_s; }

int resultOf(int exitStatus)
{
    if (exitStatus == 0)
        return actions::kCollectCollected;
    if (exitStatus == actions::kBundledArchiverCancelled && isBundledArchiver(ZIP_PROG))
        return actions::kCollectCancelled;
    return actions::kCollectNotCollected;
}

// Runs the event loop until the archiver has ended, with the actions held: the archiver's
// window stays in front, and nothing of this program can be started beside it.
int waitForArchiver(platform::StartedProgram &archiver)
{
    QEventLoop waiting;
    std::optional<int> exitStatus;
    archiver.whenEnded([&](int status) {
        exitStatus = status;
        waiting.quit();
    });
    const run::HeldActions held([&] { waiting.quit(); });
    if (!exitStatus)
        waiting.exec();
    return exitStatus ? resultOf(*exitStatus) : actions::kCollectQuit;
}

} // namespace

int COLLECT_WORK(const actions::ArchiveQuestion &askArchive)
{
    // Taken as typed: a mask of blanks is a mask.
    const QString mask = platform::modal().inputBox(GET_TEXT(1506), GET_TEXT(1702), QString());
    if (mask.isEmpty())
        return actions::kCollectCancelled;
    const QString pattern = JOIN_PATH(TARGET_PATH, mask);

    const std::optional<QString> chosen = askArchive(GET_TEXT(1701), HOME_PATH);
    if (!chosen)
        return actions::kCollectCancelled;

    // Each field is one argument, whatever blanks or shell characters it holds.
    const QStringList arguments{u"-a"_s, u"-r"_s, actions::withZipExtension(*chosen), pattern};
    const std::unique_ptr<platform::StartedProgram> archiver = platform::processStarter().start(ZIP_PROG, arguments);
    if (!archiver)
        return actions::kCollectNotStarted;
    return waitForArchiver(*archiver);
}

QString actions::withZipExtension(const QString &chosen)
{
    QString archive = chosen;
    if (archive.size() < 5)
        archive += u".zip"_s;
    if (upperAscii(archive.right(4)) != u".ZIP"_s)
        archive += u".zip"_s;
    return archive;
}

QString actions::collectResultMessage(int result)
{
    switch (result) {
    case actions::kCollectCollected:
        return GET_TEXT(1507);
    case actions::kCollectNotStarted:
        return GET_TEXT(1606) + u'\r' + u'(' + ZIP_PROG + u')';
    case actions::kCollectNotCollected:
        return GET_TEXT(1511);
    case actions::kCollectQuit:
        return QString();
    default:
        return GET_TEXT(1509);
    }
}
