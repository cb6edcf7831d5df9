// The bundled archiver run for real: first with the very arguments a collect starts it
// with, then on its own for what a run keeps, replaces, skips and refuses.

#include "actions/COLLECT_ACTION_DLG.h"
#include "app/TCOPY_MAIN.h"
#include "platform/NativeName.h"
#include "support/RecordingStarter.h"
#include "support/ScriptedModal.h"
#include "support/TestRoom.h"

#include <QFile>
#include <QFileDialog>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <zip.h>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QString kArchiver = QStringLiteral(TRELVIX_BIN_DIR "/trelvix-zip");

struct ArchiverRun {
    int exitCode = -1;
    QString message; // standard error
};

ArchiverRun runProgram(const QString &program, const QStringList &arguments, const QString &workingFolder = QString())
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(workingFolder);
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardError()).trimmed()};
}

ArchiverRun runArchiver(const QStringList &arguments, const QString &workingFolder = QString())
{
    return runProgram(kArchiver, arguments, workingFolder);
}

// Access rights bind an ordinary account only. As root (as in CI) the archiver runs as
// "nobody", from a copy in the room, with the room opened up to that account and the
// teacher's folder writable by it.
ArchiverRun runArchiverAsOrdinaryAccount(const TestRoom &room, const QStringList &arguments)
{
    if (::geteuid() != 0)
        return runArchiver(arguments);
    const QString copy = room.path(u"program/trelvix-zip"_s);
    room.makeFolder(u"program"_s);
    if (!QFile::copy(kArchiver, copy))
        return {};
    const auto open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                      | QFile::ReadOther | QFile::ExeOther;
    QFile::setPermissions(copy, open);
    QFile::setPermissions(room.path(QString()), open);
    QFile::setPermissions(room.home(), open | QFile::WriteGroup | QFile::WriteOther);
    return runProgram(u"setpriv"_s, QStringList{u"--reuid=65534"_s, u"--regid=65534"_s, u"--clear-groups"_s, copy}
                                        + arguments);
}

// The entry names as stored, byte for byte, sorted.
QStringList entries(const QString &archive)
{
    QStringList names;
    zip_t *zip = zip_open(platform::toNativeName(archive).constData(), ZIP_RDONLY, nullptr);
    if (!zip)
        return {u"(no archive)"_s};
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i)
        names.append(platform::fromNativeName(zip_get_name(zip, zip_uint64_t(i), ZIP_FL_ENC_RAW)));
    zip_discard(zip);
    names.sort();
    return names;
}

QByteArray entryContent(const QString &archive, const QString &name)
{
    QByteArray content;
    zip_t *zip = zip_open(platform::toNativeName(archive).constData(), ZIP_RDONLY, nullptr);
    if (!zip)
        return content;
    if (zip_file_t *file = zip_fopen(zip, platform::toNativeName(name).constData(), 0)) {
        char buffer[256];
        for (zip_int64_t got; (got = zip_fread(file, buffer, sizeof buffer)) > 0;)
            content.append(buffer, got);
        zip_fclose(file);
    }
    zip_discard(zip);
    return content;
}

// A file whose name is not UTF-8, as a Windows client may leave it on the share. Qt
// cannot name it, so it is made and removed here byte for byte.
class Latin1NamedFile {
public:
    static inline const QByteArray entryName = "PC03/\xfc" "bung.doc";

    explicit Latin1NamedFile(const TestRoom &room)
        : m_path(platform::toNativeName(room.root()) + '/' + entryName)
    {
        room.makeFolder(u"room/PC03"_s);
        const int fd = ::open(m_path.constData(), O_WRONLY | O_CREAT, 0644);
        QVERIFY(fd >= 0);
        ::close(fd);
    }
    ~Latin1NamedFile() { ::unlink(m_path.constData()); }

private:
    QByteArray m_path;
};

// Two students' folders with work in them and in a subfolder, a file in the root, and
// what must stay out: hidden files and folders, a link to the teacher's own files, a
// name that only begins like the mask.
void layOutRoom(const TestRoom &room)
{
    room.writeFile(u"room/liste.doc"_s, "Liste");
    room.writeFile(u"room/PC01/aufsatz.doc"_s, "Aufsatz");
    room.writeFile(u"room/PC01/notizen.txt"_s, "Notizen");
    room.writeFile(u"room/PC01/Entwurf/entwurf.doc"_s, "Entwurf");
    room.writeFile(u"room/PC01/.versteckt.doc"_s, "hidden");
    room.writeFile(u"room/PC01/.config/geheim.doc"_s, "hidden folder");
    room.writeFile(u"room/.papierkorb/alt.doc"_s, "hidden folder");
    room.writeFile(u"room/PC02/BRIEF.DOC"_s, "Brief");
    room.writeFile(u"room/PC02/bild.docx"_s, "not *.doc");
    room.writeFile(u"teacher/noten.doc"_s, "private");
    QVERIFY(QFile::link(room.path(u"teacher/noten.doc"_s), room.path(u"room/PC02/noten.doc"_s)));
    QVERIFY(QFile::link(room.path(u"teacher"_s), room.path(u"room/PC02/lehrer"_s)));
}

} // namespace

class TestArchiver : public QObject {
    Q_OBJECT
private slots:
    void collectPacksTheRoom();
    void sameEntryIsReplaced();
    void archiveInsideTheRoomIsNotTaken();
    void withoutRecursionOnlyThePatternFolder();
    void unreadableWorkIsPassedOverAndNamed_data();
    void unreadableWorkIsPassedOverAndNamed();
    void failedRunLeavesTheArchiveAlone_data();
    void failedRunLeavesTheArchiveAlone();
    void badArgumentsGetTheUsage_data();
    void badArgumentsGetTheUsage();
};

void TestArchiver::collectPacksTheRoom()
{
    TestRoom room;
    ScriptedModal modal;
    RecordingStarter starter;
    TCOLLECT_ACTION_DLG collectDialog;
    room.writeStandardIni("[ZIP]\nPROG=" + kArchiver.toUtf8() + "\n");
    layOutRoom(room);
    const Latin1NamedFile latin1Named(room);
    TCOPY_MAIN window;
    const auto collect = [&](const QString &mask) {
        modal.inputAnswers = {mask};
        modal.dialogSteps = {[](QDialog &dialog) {
            static_cast<QFileDialog &>(dialog).selectFile(u"klasse5"_s);
            return int(QDialog::Accepted);
        }};
        QTest::mouseClick(window.BTN_EINSAMMELN, Qt::LeftButton);
        return starter.started.last();
    };
    const QString archive = room.path(u"teacher/klasse5.zip"_s);

    const StartedProgram first = collect(u"*.doc"_s);
    QCOMPARE(first.program, kArchiver);
    const ArchiverRun firstRun = runArchiver(first.arguments);
    QCOMPARE(firstRun.exitCode, 0);
    QCOMPARE(firstRun.message, u"5 Dateien aus 4 Ordnern in %1 gesammelt."_s.arg(archive));
    const QStringList docs{u"PC01/Entwurf/entwurf.doc"_s, u"PC01/aufsatz.doc"_s, u"PC02/BRIEF.DOC"_s,
                           platform::fromNativeName(Latin1NamedFile::entryName), u"liste.doc"_s};
    QCOMPARE(entries(archive), docs);
    QCOMPARE(entryContent(archive, u"PC01/Entwurf/entwurf.doc"_s), "Entwurf");

    // A second collect into the same archive adds to it.
    const ArchiverRun secondRun = runArchiver(collect(u"*.txt"_s).arguments);
    QCOMPARE(secondRun.exitCode, 0);
    QStringList both = docs + QStringList{u"PC01/notizen.txt"_s};
    both.sort();
    QCOMPARE(entries(archive), both);
}

void TestArchiver::sameEntryIsReplaced()
{
    TestRoom room;
    room.writeFile(u"room/PC01/aufsatz.doc"_s, "erste Fassung");
    room.writeFile(u"room/PC02/aufsatz.doc"_s, "PC02");
    const QString archive = room.path(u"teacher/k.zip"_s);
    const QStringList arguments{u"-a"_s, u"-r"_s, archive, room.root() + u"/*.doc"_s};
    QCOMPARE(runArchiver(arguments).exitCode, 0);

    room.writeFile(u"room/PC01/aufsatz.doc"_s, "zweite Fassung");
    QCOMPARE(runArchiver(arguments).exitCode, 0);

    QCOMPARE(entries(archive), (QStringList{u"PC01/aufsatz.doc"_s, u"PC02/aufsatz.doc"_s}));
    QCOMPARE(entryContent(archive, u"PC01/aufsatz.doc"_s), "zweite Fassung");
}

void TestArchiver::archiveInsideTheRoomIsNotTaken()
{
    TestRoom room;
    room.writeFile(u"room/PC01/aufsatz.doc"_s, "Aufsatz");
    const QString archive = room.path(u"room/sammlung.zip"_s);
    // Named another way, the archive is still the same file.
    const QStringList arguments{u"-a"_s, u"-r"_s, room.path(u"room/PC01/../sammlung.zip"_s), room.root() + u"/*.*"_s};

    QCOMPARE(runArchiver(arguments).exitCode, 0);
    QCOMPARE(runArchiver(arguments).exitCode, 0);

    QCOMPARE(entries(archive), QStringList{u"PC01/aufsatz.doc"_s});
}

void TestArchiver::withoutRecursionOnlyThePatternFolder()
{
    TestRoom room;
    layOutRoom(room);
    const QString archive = room.path(u"teacher/k.zip"_s);

    const ArchiverRun run = runArchiver({u"-a"_s, archive, room.root() + u"/*.doc"_s});

    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.message, u"1 Datei aus 1 Ordner in %1 gesammelt."_s.arg(archive));
    QCOMPARE(entries(archive), QStringList{u"liste.doc"_s});
}

void TestArchiver::unreadableWorkIsPassedOverAndNamed_data()
{
    QTest::addColumn<QStringList>("locked"); // below the room
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("collected");
    QTest::addColumn<QString>("message"); // @ROOT@ and @ARCHIVE@ stand for the paths

    QTest::newRow("a locked file") << QStringList{u"PC02/brief.doc"_s} << 3
                                   << QStringList{u"PC01/Entwurf/entwurf.doc"_s, u"PC01/aufsatz.doc"_s}
                                   << u"2 Dateien aus 1 Ordner in @ARCHIVE@ gesammelt.\n"
                                      "Nicht lesbar und darum nicht gesammelt:\n@ROOT@/PC02/brief.doc"_s;
    QTest::newRow("a locked folder") << QStringList{u"PC01/Entwurf"_s} << 3
                                     << QStringList{u"PC01/aufsatz.doc"_s, u"PC02/brief.doc"_s}
                                     << u"2 Dateien aus 2 Ordnern in @ARCHIVE@ gesammelt.\n"
                                        "Nicht lesbar und darum nicht gesammelt:\n@ROOT@/PC01/Entwurf"_s;
    QTest::newRow("everything locked")
        << QStringList{u"PC01"_s, u"PC02/brief.doc"_s} << 1 << QStringList{u"(no archive)"_s}
        << u"Keine der Dateien kann gelesen werden:\n@ROOT@/PC01\n@ROOT@/PC02/brief.doc\n"
           "Das Archiv @ARCHIVE@ wurde nicht angelegt."_s;
}

// One student's locked work does not stop the collection of the others'.
void TestArchiver::unreadableWorkIsPassedOverAndNamed()
{
    QFETCH(QStringList, locked);
    QFETCH(int, exitCode);
    QFETCH(QStringList, collected);
    QFETCH(QString, message);
    TestRoom room;
    room.writeFile(u"room/PC01/aufsatz.doc"_s, "Aufsatz");
    room.writeFile(u"room/PC01/Entwurf/entwurf.doc"_s, "Entwurf");
    room.writeFile(u"room/PC02/brief.doc"_s, "Brief");
    for (const QString &entry : locked)
        QVERIFY(QFile::setPermissions(room.path(u"room/"_s + entry), {}));
    const QString archive = room.path(u"teacher/k.zip"_s);

    const ArchiverRun run = runArchiverAsOrdinaryAccount(room, {u"-a"_s, u"-r"_s, archive, room.root() + u"/*.doc"_s});
    for (const QString &entry : locked) // so that the room can be removed again
        QFile::setPermissions(room.path(u"room/"_s + entry), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(run.message, message.replace(u"@ROOT@"_s, room.root()).replace(u"@ARCHIVE@"_s, archive));
    QCOMPARE(entries(archive), collected);
}

void TestArchiver::failedRunLeavesTheArchiveAlone_data()
{
    QTest::addColumn<QByteArray>("earlier"); // the archive's bytes before the run; empty: none
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("problem");

    QByteArray archive;
    {
        TestRoom room;
        room.writeFile(u"room/PC01/a.doc"_s, "a");
        const QString name = room.path(u"k.zip"_s);
        runArchiver({u"-a"_s, name, room.root() + u"/PC01/a.doc"_s});
        archive = room.readFile(u"k.zip"_s);
    }
    QVERIFY(archive.startsWith("PK"));

    QTest::newRow("no matching file") << archive << u"room/*.pas"_s << u"Keine Datei passt zu "_s;
    QTest::newRow("no matching file, no archive yet") << QByteArray() << u"room/*.pas"_s << u"Keine Datei passt zu "_s;
    QTest::newRow("pattern folder missing") << archive << u"room/fehlt/*.doc"_s << u"Der Ordner "_s;
    QTest::newRow("not an archive") << QByteArray("Briefe an die Eltern") << u"room/*.doc"_s << u"Fehler beim Schreiben: "_s;
}

void TestArchiver::failedRunLeavesTheArchiveAlone()
{
    QFETCH(QByteArray, earlier);
    QFETCH(QString, pattern);
    QFETCH(QString, problem);
    TestRoom room;
    room.writeFile(u"room/PC01/aufsatz.doc"_s, "Aufsatz");
    if (!earlier.isEmpty())
        room.writeFile(u"teacher/k.zip"_s, earlier);

    const ArchiverRun run = runArchiver({u"-a"_s, u"-r"_s, room.path(u"teacher/k.zip"_s), room.path(pattern)});

    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.message.startsWith(problem), qPrintable(run.message));
    if (earlier.isEmpty())
        QVERIFY(!room.exists(u"teacher/k.zip"_s));
    else
        QCOMPARE(room.readFile(u"teacher/k.zip"_s), earlier);
    // Nothing is left behind beside it.
    QCOMPARE(QDir(room.home()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             earlier.isEmpty() ? QStringList() : QStringList{u"k.zip"_s});
}

void TestArchiver::badArgumentsGetTheUsage_data()
{
    QTest::addColumn<QStringList>("arguments");

    QTest::newRow("none") << QStringList();
    QTest::newRow("-a alone") << QStringList{u"-a"_s};
    QTest::newRow("no pattern") << QStringList{u"-a"_s, u"-r"_s, u"k.zip"_s};
    QTest::newRow("no -a") << QStringList{u"-r"_s, u"k.zip"_s, u"*.doc"_s};
    QTest::newRow("unknown option") << QStringList{u"-a"_s, u"-x"_s, u"k.zip"_s, u"*.doc"_s};
}

void TestArchiver::badArgumentsGetTheUsage()
{
    QFETCH(QStringList, arguments);
    TestRoom room;
    room.writeFile(u"room/a.doc"_s, "a");

    const ArchiverRun run = runArchiver(arguments, room.root());

    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.message, u"Aufruf: trelvix-zip -a [-r] ARCHIV MUSTER..."_s);
    QVERIFY(!room.exists(u"room/k.zip"_s));
}

QTEST_MAIN(TestArchiver)
#include "tst_archiver.moc"
