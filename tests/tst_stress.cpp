// SPDX-License-Identifier: GPL-3.0-or-later
// A full room under stress: clearing while another process keeps changing the room or
// keeps swapping a student folder for a link to the teacher's folder, odd file names and
// very long paths, a folder of thousands of files in the copy dialog, and INI and language
// files far beyond any buffer. How long the large sizes take is measured in bench/
// (bench_file_list, bench_large_files).

#include "actions/TCOPY_ACTION_DLG.h"
#include "actions/CopyRun.h"
#include "actions/DELETE_STUDENT_DATA.h"
#include "widgets/FileList.h"
#include "widgets/TabControl.h"
#include "config/Configuration.h"
#include "config/StartUp.h"
#include "lang/TextCatalogue.h"
#include "platform/NativeName.h"
#include "support/FolderSwapper.h"
#include "support/RacingProcess.h"
#include "support/ScriptedModal.h"
#include "support/TestRoom.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <algorithm>
#include <string>
#include <vector>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

class TestStress : public QObject {
    Q_OBJECT
private slots:
    void clearingWhileTheRoomChanges();
    void clearingWhileAStudentFolderIsSwappedForALink();
    void oddNamesAndLongPaths();
    void copyDialogWithThousandsOfFiles();
    void hugeIniAndLanguageFiles();
};

namespace {

// Makes a file by its raw name bytes, as a student's program might.
bool makeRawFile(const QByteArray &folder, const QByteArray &name)
{
    const int fd = ::open((folder + '/' + name).constData(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, "x", 1) == 1;
    ::close(fd);
    return written;
}

// A process that keeps adding and removing files and folders in the student folders, as
// a student's machine might during a clearing, until it is stopped. The paths are made
// beforehand: after a fork only plain system calls are safe.
class RoomWriter {
public:
    explicit RoomWriter(const TestRoom &room)
    {
        for (int student = 1; student <= 6; ++student) {
            for (int folder = 0; folder < 7; ++folder) {
                const std::string path
                    = platform::toNativeName(room.path(QStringLiteral("room/PC%1/new%2").arg(student).arg(folder)))
                          .toStdString();
                m_folders.push_back(path);
                for (int file = 0; file < 5; ++file)
                    m_files.push_back(path + "/n" + std::to_string(file));
            }
        }
        m_process.start([this, round = size_t(0)]() mutable { writeRound(round++); });
    }

    bool started() const { return m_process.started(); }
    void stop() { m_process.stop(); }

private:
    void writeRound(size_t round) const
    {
        const size_t folder = round % m_folders.size();
        mkdir(m_folders[folder].c_str(), 0755);
        const std::string &file = m_files[folder * 5 + round % 5];
        const int fd = ::open(file.c_str(), O_CREAT | O_WRONLY, 0644);
        if (fd >= 0)
            ::close(fd);
        if (round % 3 == 0) {
            for (size_t other = 0; other < 5; ++other)
                unlink(m_files[folder * 5 + other].c_str());
            rmdir(m_folders[folder].c_str());
        }
    }

    std::vector<std::string> m_folders;
    std::vector<std::string> m_files; // five per folder
    RacingProcess m_process;
};

QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Reads an INI for the room (no archiver) and forgets the start-up messages.
void useStandardRoom(const TestRoom &room, ScriptedModal &modal, const QByteArray &extra = QByteArray())
{
    room.writeStandardIni(extra);
    QVERIFY(INIT_LANGUAGE());
    QVERIFY(READ_CONFIG(INI_NAME));
    SUB_MASK = QStringLiteral("PC*");
    modal.messages.clear();
}

} // namespace

void TestStress::clearingWhileTheRoomChanges()
{
    TestRoom room;
    ScriptedModal modal;
    useStandardRoom(room, modal);
    room.writeFile(QStringLiteral("outside/keep.txt"), "teacher's");
    for (int student = 1; student <= 6; ++student) {
        for (int file = 0; file < 200; ++file)
            room.writeFile(QStringLiteral("room/PC%1/tree/%2/f%3.txt").arg(student).arg(file % 10).arg(file), "x");
        QVERIFY(QFile::link(room.path(QStringLiteral("outside")), room.path(QStringLiteral("room/PC%1/link").arg(student))));
    }

    RoomWriter writer(room);
    QVERIFY(writer.started());
    DELETE_STUDENT_DATA(true);
    writer.stop();

    QCOMPARE(room.readFile(QStringLiteral("outside/keep.txt")), QByteArray("teacher's"));
    for (int student = 1; student <= 6; ++student)
        QVERIFY(QFileInfo(room.path(QStringLiteral("room/PC%1").arg(student))).isDir());
    QCOMPARE(modal.messages.size(), 1);
    // Whatever the writer added after the clearing had passed may stay; the run ends with
    // one message either way, naming what stayed if anything did.
    const QString end = modal.messages.first().text;
    QVERIFY2(end == GET_TEXT(1502) || end.startsWith(GET_TEXT(1510)), qPrintable(end));

    // Once the writer has stopped, a second run clears everything.
    modal.messages.clear();
    DELETE_STUDENT_DATA(true);
    QCOMPARE(modal.messageTexts(), QStringList{GET_TEXT(1502)});
    for (int student = 1; student <= 6; ++student)
        QCOMPARE(entriesOf(room.path(QStringLiteral("room/PC%1").arg(student))), QStringList());
}

// Whether PC07 is judged by its name or by what was opened: between the search that
// finds it and the clearing that opens it, it may have become a link to the teacher's
// folder. The teacher's folder is never emptied, and the run names PC07 when it met the
// link.
void TestStress::clearingWhileAStudentFolderIsSwappedForALink()
{
    TestRoom room;
    ScriptedModal modal;
    useStandardRoom(room, modal);
    room.writeFile(QStringLiteral("teacher/plan.txt"), "plan");
    room.writeFile(QStringLiteral("teacher/marks/term.txt"), "marks");

    FolderSwapper swapper(room, QStringLiteral("room/PC07"));
    QVERIFY(swapper.started());
    for (int run = 0; run < 300; ++run) {
        room.writeFile(QStringLiteral("room/PC01/work.txt"), "work");
        DELETE_STUDENT_DATA(run % 2 == 0);
        QVERIFY2(room.readFile(QStringLiteral("teacher/plan.txt")) == "plan", qPrintable(QString::number(run)));
        QCOMPARE(room.readFile(QStringLiteral("teacher/marks/term.txt")), QByteArray("marks"));
        QVERIFY(!room.exists(QStringLiteral("room/PC01/work.txt")));
    }
    swapper.stop();
    QCOMPARE(modal.messages.size(), 300);
    // A name renamed while the room is listed may come up twice, and so be named twice.
    const QString pc07 = room.path(QStringLiteral("room/PC07"));
    for (const auto &message : std::as_const(modal.messages)) {
        QStringList lines = message.text.split(u'\r');
        const QString first = lines.takeFirst();
        const auto isPc07 = [&](const QString &line) { return line.startsWith(pc07 + QStringLiteral("  (")); };
        const bool named = first == GET_TEXT(1510) && !lines.isEmpty()
                           && std::all_of(lines.cbegin(), lines.cend(), isPc07);
        QVERIFY2((first == GET_TEXT(1502) && lines.isEmpty()) || named, qPrintable(message.text));
    }
}

void TestStress::oddNamesAndLongPaths()
{
    TestRoom room;
    ScriptedModal modal;
    room.makeFolder(QStringLiteral("room/PC01"));
    const QByteArray student = room.path(QStringLiteral("room/PC01")).toUtf8();
    const QList<QByteArray> names{"caf\xe9.doc", "bad\xff\xfe", "line\nbreak.txt", QByteArray(255, 'n'),
                                  "trailing blank ", "-rf", "*.*"};
    for (const QByteArray &name : names)
        QVERIFY2(makeRawFile(student, name), name.constData());

    // A path far beyond 4,096 bytes: 30 levels of 200-character folder names, made one
    // level at a time relative to the last, with a file at the bottom.
    int level = ::open(student.constData(), O_RDONLY | O_DIRECTORY);
    for (int depth = 0; depth < 30 && level >= 0; ++depth) {
        const QByteArray name(200, char('a' + depth));
        QCOMPARE(::mkdirat(level, name.constData(), 0755), 0);
        const int next = ::openat(level, name.constData(), O_RDONLY | O_DIRECTORY);
        ::close(level);
        level = next;
    }
    QVERIFY(level >= 0);
    const int bottom = ::openat(level, "bottom.txt", O_CREAT | O_WRONLY, 0644);
    QVERIFY(bottom >= 0);
    ::close(bottom);
    ::close(level);
    useStandardRoom(room, modal);

    // Each odd name is copied under its own name into another student folder.
    room.makeFolder(QStringLiteral("room/PC02"));
    QStringList sourceNames;
    for (const QByteArray &name : names)
        sourceNames.append(platform::fromNativeName(name));
    QVERIFY(COPY_SELECTED_TO(room.path(QStringLiteral("room/PC01")), sourceNames, room.path(QStringLiteral("room/PC02"))));
    QCOMPARE(modal.messages.size(), 0);
    const QByteArray copies = room.path(QStringLiteral("room/PC02")).toUtf8();
    for (const QByteArray &name : names)
        QVERIFY2(::access((copies + '/' + name).constData(), F_OK) == 0, name.constData());

    DELETE_STUDENT_DATA(true);
    QCOMPARE(modal.messageTexts(), QStringList{GET_TEXT(1502)});
    QCOMPARE(entriesOf(room.path(QStringLiteral("room/PC01"))), QStringList());
    QCOMPARE(entriesOf(room.path(QStringLiteral("room/PC02"))), QStringList());
}

void TestStress::copyDialogWithThousandsOfFiles()
{
    TestRoom room;
    ScriptedModal modal;
    const QByteArray big = room.path(QStringLiteral("big")).toUtf8();
    room.makeFolder(QStringLiteral("big"));
    for (int i = 0; i < 5000; ++i)
        QVERIFY(makeRawFile(big, "sheet-" + QByteArray::number(i) + ".doc"));
    useStandardRoom(room, modal, "[SOURCE]\nDIR01=Gross," + big + "\n");

    TCOPY_ACTION_DLG dialog;
    dialog.TAB_SOURCES->setTabIndex(1);
    dialog.TAB_SOURCESChange();
    QCOMPARE(dialog.SOURCE_FILELIST->names().size(), 5000);
    dialog.BTN_SELALLClick();
    QCOMPARE(dialog.SOURCE_FILELIST->selectedNames().size(), 5000);
}

void TestStress::hugeIniAndLanguageFiles()
{
    TestRoom room;
    ScriptedModal modal;
    // 2 MB of comments and unknown keys around the keys that count.
    QByteArray filler;
    for (int i = 0; filler.size() < 2 * 1024 * 1024; ++i)
        filler += "; comment line " + QByteArray::number(i) + "\r\n" + (i % 100 == 0 ? "key=value\r\n" : "");
    room.writeIni("[TARGET]\r\nPATH=" + room.root().toUtf8() + "\r\n" + filler + "[HOME]\r\nPATH=" + room.home().toUtf8()
                  + "\r\n" + filler + "[SOURCE]\r\nDIR05=Vorlagen,/srv/v\r\n");
    QVERIFY(INIT_LANGUAGE());
    QVERIFY(READ_CONFIG(INI_NAME));
    QCOMPARE(HOME_PATH, room.home());
    QCOMPARE(SOURCE_LIST.count(), 3);

    // 4 MB of language lines, most of them the same few numbers over and over.
    QByteArray lines = "0=Riesig\n";
    for (int i = 0; lines.size() < 4 * 1024 * 1024; ++i)
        lines += QByteArray::number(1000 + i % 5000) + "=Text " + QByteArray::number(i) + "\n";
    lines += "1201=Zuletzt\n";
    room.writeFile(QStringLiteral("program/RIESIG.MSG"), lines);
    QCOMPARE(LOAD_LANGUAGE_FILE(room.path(QStringLiteral("program/RIESIG.MSG")), 1000, 2147483647), 0);
    QCOMPARE(GET_TEXT(1201), QStringLiteral("Zuletzt"));
}

QTEST_MAIN(TestStress)
#include "tst_stress.moc"
