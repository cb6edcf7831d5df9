// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up: the INI file beside the program, every check and message of the
// configuration in order, and the copy sources.

#include "config/Configuration.h"
#include "config/StartUp.h"
#include "lang/REGISTER_PROGRAM_TEXTS.h"
#include "lang/TextCatalogue.h"
#include "platform/RemovableMedia.h"
#include "support/ScriptedModal.h"
#include "support/TestRoom.h"
#include "support/Watchdog.h"

#include <QFile>
#include <QTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

// Runs the two start-up steps on INI files written into a room, and checks their results, the
// messages in order and the globals they fill, such as TARGET_PATH and SOURCE_LIST. INIT_LANGUAGE
// locates the INI file and so must run before READ_CONFIG(INI_NAME); the table-driven tests skip
// it and pass the path through readRoomConfig. Their rows are built before a room exists, so they
// carry placeholders that withPlaceholders fills in once the test has its room. The globals
// outlive a test, so each test reads the configuration anew before looking at them.
class TestStartUp : public QObject {
    Q_OBJECT
private slots:
    void missingIniIsNamedInFull();
    void iniFoundWithoutRegardToCase();
    void iniThatIsNoOrdinaryFileIsNotRead_data();
    void iniThatIsNoOrdinaryFileIsNotRead();
    void readConfig_data();
    void readConfig();
    void sourceList_data();
    void sourceList();
    void subMask_data();
    void subMask();
};

namespace {

// Fills in the room's folders for the placeholders of a fixture.
QByteArray withPlaceholders(QByteArray text, const TestRoom &room)
{
    // `text` is the function's own copy, and replace() changes it in place and returns it, which
    // lets the calls chain without touching the fixture.
    return text.replace("@ROOT@", room.root().toUtf8())
        .replace("@HOME@", room.home().toUtf8())
        .replace("@PROGRAM@", room.programFolder().toUtf8())
        .replace("@MEDIA@", platform::removableMediaFolder().toUtf8());
}

// The same for expected lines. The way through UTF-8 and back loses nothing, so umlauts in the
// messages survive.
QStringList withPlaceholders(const QStringList &lines, const TestRoom &room)
{
    QStringList result;
    for (const QString &line : lines)
        result.append(QString::fromUtf8(withPlaceholders(line.toUtf8(), room)));
    return result;
}

// The least that READ_CONFIG accepts. It ends with a line break so that tests can append further
// sections; with no [ZIP] section it still succeeds, but reports the missing archiver.
const QByteArray kValidStart = "[TARGET]\nPATH=@ROOT@\n[HOME]\nPATH=@HOME@\n";

// READ_CONFIG on the room's INI file with the built-in texts, without the language step
// that locates the INI file first.
bool readRoomConfig(const TestRoom &room)
{
    // The expected messages are the built-in texts, so these must be registered before READ_CONFIG
    // can report anything.
    REGISTER_BASE_TEXTS();
    REGISTER_PROGRAM_TEXTS();
    return READ_CONFIG(room.path(u"program/trelvix.ini"_s));
}

} // namespace

void TestStartUp::missingIniIsNamedInFull()
{
    TestRoom room;
    ScriptedModal modal;
    QVERIFY(!INIT_LANGUAGE());
    // The second step runs although the first failed, and the two messages must come in this
    // order.
    QVERIFY(!READ_CONFIG(INI_NAME));
    QCOMPARE(modal.messageTexts(),
             QStringList({room.programPath() + QStringLiteral(".INI\r\nnicht gefunden"),
                          QStringLiteral("Die Verzeichnisse für die Schülerdaten wurden nicht gefunden")}));
    QCOMPARE(modal.messages.first().caption, QStringLiteral("TRELVIX"));
    QCOMPARE(modal.messages.first().flags, 0);
}

void TestStartUp::iniFoundWithoutRegardToCase()
{
    TestRoom room;
    ScriptedModal modal;
    room.writeFile(QStringLiteral("program/Trelvix.INI"),
                   withPlaceholders(kValidStart + "[ZIP]\nPROG=@PROGRAM@/trelvix\n", room));
    // The archiver entry must name an existing file, or the check for no messages below would
    // fail.
    room.writeFile(QStringLiteral("program/trelvix"));
    QVERIFY(INIT_LANGUAGE());
    QVERIFY(READ_CONFIG(INI_NAME));
    // INI_NAME holds the spelling found on disk; on a case-sensitive file system any other
    // spelling would not open.
    QCOMPARE(INI_NAME, room.path(QStringLiteral("program/Trelvix.INI")));
    QCOMPARE(modal.messages.size(), 0);
    QCOMPARE(TARGET_PATH, room.root());
    QCOMPARE(HOME_PATH, room.home());
    QCOMPARE(ZIP_PROG, room.programPath());
}

void TestStartUp::iniThatIsNoOrdinaryFileIsNotRead_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a pipe") << u"pipe"_s;
    QTest::newRow("a link to /dev/zero") << u"zeros"_s;
    QTest::newRow("a file of a gigabyte") << u"huge"_s;
}

// Start-up neither waits for a writer, nor reads without end, nor fills the memory: the
// INI file is reported as missing, and the program ends after start-up.
void TestStartUp::iniThatIsNoOrdinaryFileIsNotRead()
{
    QFETCH(QString, kind);
    TestRoom room;
    ScriptedModal modal;
    const QString ini = room.path(u"program/trelvix.ini"_s);
    if (kind == u"pipe") {
        // Opening a pipe for reading blocks until someone opens it for writing, and nobody does
        // here.
        QCOMPARE(mkfifo(QFile::encodeName(ini).constData(), 0644), 0);
    } else if (kind == u"zeros") {
        // The link itself looks like any other file; what it leads to never reaches an end when
        // read.
        QVERIFY(QFile::link(u"/dev/zero"_s, ini));
    } else {
        // A valid INI at its start, and a gigabyte of holes after it.
        room.writeStandardIni();
        QFile file(ini);
        // ReadWrite keeps the valid text, where WriteOnly alone would truncate it. The file grows
        // to 1 << 30 = 1073741824 bytes, so only its size can be the reason for refusing it.
        QVERIFY(file.open(QIODevice::ReadWrite) && file.resize(qint64(1) << 30));
    }

    {
        // The block limits the watchdog to the two start-up calls; it is gone before the
        // comparisons.
        const Watchdog watchdog("start-up");
        QVERIFY(!INIT_LANGUAGE());
        QVERIFY(!READ_CONFIG(INI_NAME));
    }

    QCOMPARE(modal.messageTexts(),
             QStringList({room.programPath() + u".INI\r\nnicht gefunden"_s,
                          u"Die Verzeichnisse für die Schülerdaten wurden nicht gefunden"_s}));
}

void TestStartUp::readConfig_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<bool>("succeeds");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("archiverKept");

    const QString rootsMissing = QStringLiteral("Die Verzeichnisse für die Schülerdaten wurden nicht gefunden");
    const QString homeMissing = QStringLiteral("Das Home-Verzeichnis wurde nicht gefunden");
    const QString noArchiver = QStringLiteral("WinZip nicht gefunden.\rDas Einsammeln der Dateien funktioniert daher nicht.");
    const QByteArray zip = "[ZIP]\nPROG=@PROGRAM@/zipper\n";

    // The checks run in the order TARGET, HOME, ZIP and stop at the first failure of the first
    // two. This file lacks all three sections, yet only the student folders are reported.
    QTest::newRow("empty file") << QByteArray() << false << QStringList{rootsMissing} << false;
    QTest::newRow("TARGET header without keys") << QByteArray("[TARGET]\n[HOME]\nPATH=@HOME@\n") << false
                                                << QStringList{rootsMissing} << false;
    QTest::newRow("TARGET without PATH") << QByteArray("[TARGET]\nSUBMASK=PC*\n") << false
                                         << QStringList{rootsMissing} << false;
    // A path that is given but is no folder gets another message than a missing one, and that
    // message names the path.
    QTest::newRow("TARGET PATH not a folder") << QByteArray("[TARGET]\nPATH=@ROOT@/gone\n") << false
                                              << QStringList{"Fehler beim Zugriff auf\r@ROOT@/gone"} << false;
    QTest::newRow("HOME missing") << QByteArray("[TARGET]\nPATH=@ROOT@\n") << false << QStringList{homeMissing}
                                  << false;
    QTest::newRow("HOME PATH not a folder") << QByteArray("[TARGET]\nPATH=@ROOT@\n[HOME]\nPATH=@HOME@/x\n") << false
                                            << QStringList{"Fehler beim Zugriff auf\r@HOME@/x"} << false;
    // The archiver is optional, so reading succeeds. A missing entry gives the plain message and
    // then the one with the path, here empty brackets; an entry that names no usable file gives
    // only the second.
    QTest::newRow("ZIP missing: two boxes") << kValidStart << true
                                            << QStringList{noArchiver, noArchiver + "\r()"} << false;
    QTest::newRow("ZIP names a folder") << kValidStart + "[ZIP]\nPROG=@HOME@\n" << true
                                        << QStringList{noArchiver + "\r(@HOME@)"} << false;
    QTest::newRow("ZIP names no file") << kValidStart + "[ZIP]\nPROG=@PROGRAM@/nothing\n" << true
                                       << QStringList{noArchiver + "\r(@PROGRAM@/nothing)"} << false;
    QTest::newRow("ZIP found") << kValidStart + zip << true << QStringList{} << true;
    // Section and key names match in any case. The INI file lies in program/, so "../room" becomes
    // the room's root and "zipper" becomes program/zipper.
    QTest::newRow("relative paths beside the INI") << QByteArray("[target]\npath=../room\n[Home]\nPath=../teacher\n"
                                                                 "[zip]\nprog=zipper\n")
                                                   << true << QStringList{} << true;
}

void TestStartUp::readConfig()
{
    QFETCH(QByteArray, ini);
    QFETCH(bool, succeeds);
    QFETCH(QStringList, messages);
    QFETCH(bool, archiverKept);
    TestRoom room;
    ScriptedModal modal;
    // Written for every row, so the archiver's outcome depends on the INI text alone.
    room.writeFile(QStringLiteral("program/zipper"));
    room.writeIni(withPlaceholders(ini, room));

    QCOMPARE(readRoomConfig(room), succeeds);
    QCOMPARE(modal.messageTexts(), withPlaceholders(messages, room));
    for (const AskedMessage &message : modal.messages) {
        QCOMPARE(message.caption, QStringLiteral("TRELVIX"));
        QCOMPARE(message.flags, 0);
    }
    // After a failure the paths are not compared: they may still hold values from an earlier row.
    if (succeeds) {
        QCOMPARE(TARGET_PATH, room.root());
        QCOMPARE(HOME_PATH, room.home());
        // A rejected archiver leaves ZIP_PROG empty rather than holding the unusable path.
        QCOMPARE(ZIP_PROG, archiverKept ? room.path(QStringLiteral("program/zipper")) : QString());
    }
}

void TestStartUp::sourceList_data()
{
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QStringList>("expected");
    // These two entries come from the program itself, not from the INI file, and normally frame
    // the configured ones.
    const QString first = QStringLiteral("Meine Dateien=@HOME@");
    const QString last = QStringLiteral("Diskette=@MEDIA@");
    const QString fifty = QString(50, u'n');

    QTest::newRow("no SOURCE section") << QByteArray() << QStringList{first, last};
    QTest::newRow("DIR03 alone") << QByteArray("DIR03=Vorlagen,/srv/vorlagen\n")
                                 << QStringList{first, "Vorlagen=/srv/vorlagen", last};
    // The number in the key sets the order, not the place in the file: DIR20 is written first and
    // listed last.
    QTest::newRow("read DIR01 to DIR20 in order, gaps allowed")
        << QByteArray("DIR20=Z,/z\nDIR07=G,/g\nDIR10=J,/j\nDIR01=A,/a\n")
        << QStringList{first, "A=/a", "G=/g", "J=/j", "Z=/z", last};
    // A key counts only as DIR with exactly two digits from 01 to 20, so neither DIR1 nor DIR007
    // stands for a valid one.
    QTest::newRow("other keys ignored") << QByteArray("DIR1=A,/a\nDIR7=B,/b\nDIR21=C,/c\nDIR007=D,/d\nX=E,/e\n")
                                        << QStringList{first, last};
    // An entry needs a comma with a folder after it; an empty name, as in the next row, is
    // accepted.
    QTest::newRow("no comma or comma last: skipped") << QByteArray("DIR01=Vorlagen\nDIR02=Vorlagen,\n")
                                                     << QStringList{first, last};
    QTest::newRow("comma first: empty name") << QByteArray("DIR01=,/x\n") << QStringList{first, "=/x", last};
    QTest::newRow("later commas stay in the folder") << QByteArray("DIR01=A,/x,y,z\n")
                                                     << QStringList{first, "A=/x,y,z", last};
    // Name and folder are cut separately: 53 characters become the 50 n's, and "/" with 60 f's
    // becomes "/" with 49.
    QTest::newRow("name and folder cut to 50")
        << QByteArray("DIR01=") + fifty.toUtf8() + "XYZ,/" + QByteArray(60, 'f') + "\n"
        << QStringList{first, fifty + "=/" + QString(49, u'f'), last};
    // DIR03 finds the entry of DIR01 and overwrites its name and folder in place, so KUNST stays
    // ahead of Musik.
    QTest::newRow("names differing in case: one entry, first place, later case and folder")
        << QByteArray("DIR01=Kunst,/a\nDIR02=Musik,/m\nDIR03=KUNST,/b\n")
        << QStringList{first, "KUNST=/b", "Musik=/m", last};
    QTest::newRow("name of the first entry replaces its folder")
        << QByteArray("DIR01=meine dateien,/x\n") << QStringList{"meine dateien=/x", last};
    // DIR01 creates the entry in second place. The program's own entry, added at the end, finds it
    // and restores name and folder there, so B comes after it.
    QTest::newRow("name of the last entry keeps its place and ends with the media folder")
        << QByteArray("DIR01=DISKETTE,/x\nDIR02=B,/b\n") << QStringList{first, last, "B=/b"};
    QTest::newRow("relative folder beside the INI") << QByteArray("DIR01=Vorlagen,vorlagen\n")
                                                    << QStringList{first, "Vorlagen=@PROGRAM@/vorlagen", last};
}

void TestStartUp::sourceList()
{
    QFETCH(QByteArray, section);
    QFETCH(QStringList, expected);
    TestRoom room;
    ScriptedModal modal;
    // PROG=x names no file, which is reported but does not fail the reading. [SOURCE] comes last
    // so that the row's keys fall into it.
    room.writeIni(withPlaceholders(kValidStart + "[ZIP]\nPROG=x\n[SOURCE]\n" + section, room));
    QVERIFY(readRoomConfig(room));
    QCOMPARE(SOURCE_LIST.lines(), withPlaceholders(expected, room));
}

void TestStartUp::subMask_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("expected");
    QTest::newRow("absent") << QByteArray() << "*.*";
    // An empty value counts as absent, so the mask is never left empty.
    QTest::newRow("empty") << QByteArray("SUBMASK=\n") << "*.*";
    QTest::newRow("set") << QByteArray("SUBMASK=PC??\n") << "PC??";
}

void TestStartUp::subMask()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, expected);
    TestRoom room;
    ScriptedModal modal;
    // The row's line stands before [HOME] because SUBMASK belongs to the [TARGET] section.
    room.writeIni(withPlaceholders("[TARGET]\nPATH=@ROOT@\n" + line + "[HOME]\nPATH=@HOME@\n", room));
    QVERIFY(readRoomConfig(room));
    QCOMPARE(SUB_MASK, expected);
}

// No widgets are created here, as ScriptedModal takes the messages, so a QCoreApplication is
// enough.
QTEST_GUILESS_MAIN(TestStartUp)
#include "tst_start_up.moc"
