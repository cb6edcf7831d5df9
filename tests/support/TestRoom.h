// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A computer room in a temporary folder: the program's own folder (where the INI and
// language files go, standing in for the real program's path), the student-folder root,
// the teacher's folder, and helpers to put files there. Configuration globals and the
// text catalogue are reset on construction.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class TestRoom {
public:
    TestRoom();
    // The same room in a new folder inside `parentFolder` (a mounted share, say).
    explicit TestRoom(const QString &parentFolder);
    ~TestRoom();

    // A path below the temporary folder.
    QString path(const QString &relative) const;
    QString programFolder() const { return path(QStringLiteral("program")); }
    QString programPath() const { return path(QStringLiteral("program/trelvix")); }
    QString root() const { return path(QStringLiteral("room")); }
    QString home() const { return path(QStringLiteral("teacher")); }

    void makeFolder(const QString &relative) const;
    void writeFile(const QString &relative, const QByteArray &content = QByteArray()) const;
    QByteArray readFile(const QString &relative) const;
    bool exists(const QString &relative) const;
    // Everything in the temporary folder but the program's folder, links not followed,
    // relative to it and sorted; folders end in "/".
    QStringList everything() const;

    // Writes the INI file beside the program (trelvix.ini).
    void writeIni(const QByteArray &content) const;
    // An INI pointing at this room's root and teacher folder, plus `extra` lines.
    void writeStandardIni(const QByteArray &extra = QByteArray()) const;

private:
    void setUp();

    QTemporaryDir m_dir;
};
