// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A symbolic link made by a given account: the teacher's own, root's or a student's
// (the test runs as root and gives the link away). Which of them made a link decides
// whether the program follows it. Header only, for the tests of the layers without the
// support library too.

#include <QFile>
#include <QString>
#include <QTest>

#include <sys/types.h>
#include <unistd.h>

// Makes `name` a link to `target`, owned by `owner`.
inline void makeLinkOwnedBy(const QString &target, const QString &name, uid_t owner)
{
    QVERIFY(QFile::link(target, name));
    QCOMPARE(lchown(QFile::encodeName(name).constData(), owner, gid_t(-1)), 0);
}
