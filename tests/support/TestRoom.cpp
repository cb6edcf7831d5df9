// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/TestRoom.h"

#include "config/Configuration.h"
#include "config/StartUp.h"
#include "lang/TextCatalogue.h"
#include "platform/ExecutablePath.h"
#include "support/FolderTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

// Builds a temporary folder tree and points the program's process-wide state at it; the file
// helpers resolve their names through path(). Since that state is shared, rooms should not
// overlap: a second one resets the configuration, and whichever goes first clears the executable
// path.
TestRoom::TestRoom() { setUp(); }

TestRoom::TestRoom(const QString &parentFolder)
    : m_dir(parentFolder + QStringLiteral("/room-XXXXXX"))
{
    setUp();
}

void TestRoom::setUp()
{
    QVERIFY2(m_dir.isValid(), "cannot make a temporary folder");
    makeFolder(QStringLiteral("program"));
    makeFolder(QStringLiteral("room"));
    makeFolder(QStringLiteral("teacher"));
    platform::setExecutablePath(programPath());
    config::resetConfig();
    TEXT_LIST.clear();
    LANGUAGE_FILE.clear();
    PROGRAM_PATH.clear();
    INI_NAME.clear();
}

// Runs before m_dir removes the folder, so the path does not outlive it.
TestRoom::~TestRoom() { platform::setExecutablePath(QString()); }

QString TestRoom::path(const QString &relative) const { return m_dir.filePath(relative); }

void TestRoom::makeFolder(const QString &relative) const { QDir().mkpath(path(relative)); }

void TestRoom::writeFile(const QString &relative, const QByteArray &content) const
{
    const QString full = path(relative);
    // QFile creates no folders: for room/PC01/work.txt this makes room/PC01 first.
    QDir().mkpath(QFileInfo(full).absolutePath());
    QFile file(full);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(full));
    file.write(content);
}

QByteArray TestRoom::readFile(const QString &relative) const
{
    QFile file(path(relative));
    // A file that cannot be opened reads as empty; exists() tells the two apart.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool TestRoom::exists(const QString &relative) const { return QFileInfo::exists(path(relative)); }

void TestRoom::writeIni(const QByteArray &content) const
{
    writeFile(QStringLiteral("program/trelvix.ini"), content);
}

void TestRoom::writeStandardIni(const QByteArray &extra) const
{
    // `extra` follows the [HOME] lines, so a key without its own section header would fall under
    // [HOME].
    writeIni("[TARGET]\nPATH=" + root().toUtf8() + "\n[HOME]\nPATH=" + home().toUtf8() + "\n" + extra);
}

QStringList TestRoom::everything() const
{
    QStringList entries = folderTree(path(QString()));
    // Names are relative, so the prefix drops the folder itself and what lies in it, such as
    // program/trelvix.ini.
    entries.removeIf([](const QString &name) { return name.startsWith(QStringLiteral("program")); });
    return entries;
}
