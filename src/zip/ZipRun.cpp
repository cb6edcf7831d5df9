#include "zip/ZipRun.h"

#include "platform/EntryStatus.h"
#include "zip/ArchiveWriter.h"
#include "zip/FileCollection.h"

using namespace Qt::StringLiterals;

namespace {

QString counted(qsizetype count, const QString &one, const QString &many)
{
    return u"%1 %2"_s.arg(count).arg(count == 1 ? one : many);
}

constexpr qsizetype kUnreadableNamesShown = 5;

// The first few of the files and folders that could not be read, in order, one per line.
QString unreadableNames(QStringList unreadable)
{
    unreadable.sort();
    QString names = unreadable.first(qMin(unreadable.size(), kUnreadableNamesShown)).join(u'\n');
    if (unreadable.size() > kUnreadableNamesShown)
        names += u"\n…"_s;
    return names;
}

} // namespace

int runZip(const ZipRequest &request, ZipReporter &reporter)
{
    const bool archiveExisted = platform::entryStatus(request.archive).has_value();
    // Every failure ends with what became of the archive: nothing was written to it.
    const auto failed = [&](const QString &problem) {
        const QString outcome = archiveExisted ? u"Das Archiv %1 bleibt, wie es war."_s.arg(request.archive)
                                               : u"Das Archiv %1 wurde nicht angelegt."_s.arg(request.archive);
        reporter.finished(ZipOutcome::NothingWritten, problem + u'\n' + outcome);
        return kZipFailed;
    };
    reporter.collecting(request.archive, 0);
    const Collection collection
        = collectFiles(request, [&](qsizetype found) { reporter.collecting(request.archive, found); });
    if (!collection.unreadableFolder.isEmpty())
        return failed(u"Der Ordner %1 kann nicht gelesen werden."_s.arg(collection.unreadableFolder));
    if (collection.files.isEmpty() && !collection.unreadable.isEmpty())
        return failed(u"Keine der Dateien kann gelesen werden:\n"_s + unreadableNames(collection.unreadable));
    if (collection.files.isEmpty())
        return failed(u"Keine Datei passt zu %1."_s.arg(request.patterns.join(u", "_s)));

    const QString error
        = writeArchive(request.archive, collection.files, [&](double done) { reporter.writing(request.archive, done); });
    if (!error.isEmpty())
        return failed(u"Fehler beim Schreiben: %1"_s.arg(error));

    const QString written = u"%1 aus %2 in %3 gesammelt."_s.arg(
        counted(collection.files.size(), u"Datei"_s, u"Dateien"_s),
        counted(folderCount(collection.files), u"Ordner"_s, u"Ordnern"_s), request.archive);
    if (collection.unreadable.isEmpty()) {
        reporter.finished(ZipOutcome::Written, written);
        return kZipWritten;
    }
    reporter.finished(ZipOutcome::WrittenWithGaps, written + u"\nNicht lesbar und darum nicht gesammelt:\n"_s
                                                        + unreadableNames(collection.unreadable));
    return kZipWrittenWithGaps;
}
