// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/StudentFolderWays.h"

#include "platform/NativeName.h"
#include "support/OwnedLink.h"

#include <QFile>
#include <QTest>

#include <unistd.h>

namespace {

// Builds, in a test room, chains of links that lead from room/anna either to the student's own
// folder or to another room's exam folder. The rows name each way and whether the program should
// reach its end; the staging takes that name, and a last lookup tells where the chain ends.
constexpr uid_t kStudent = 65534;

// A link made by `owner`: root, the administrator, or the student.
void link(const TestRoom &room, const QString &target, const QString &name, uid_t owner)
{
    makeLinkOwnedBy(room.path(target), room.path(name), owner);
}

} // namespace

void addStudentFolderWayRows()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("reached");
    QTest::newRow("the administrator's link to a folder the student owns") << QStringLiteral("kept") << true;
    QTest::newRow("the student's link at the end of the administrator's") << QStringLiteral("renamed") << false;
    QTest::newRow("the student's link deep inside the way") << QStringLiteral("deep") << false;
    QTest::newRow("the student's link in the room") << QStringLiteral("planted") << false;
}

void stageStudentFolderWay(const TestRoom &room, const QString &way)
{
    // Anna's own folder, and the exam folder of another room that she must not reach.
    room.writeFile(QStringLiteral("schueler/anna/Schule/work.txt"), "anna's work");
    room.writeFile(QStringLiteral("raum2/PC07/work.txt"), "anna's work");
    // Only the folder itself changes hands, not its contents; the QVERIFY and QCOMPARE checks here
    // leave just this function when they fail.
    QCOMPARE(chown(platform::toNativeName(room.path(QStringLiteral("schueler/anna"))).constData(), kStudent, kStudent),
             0);
    const QString anna = QStringLiteral("room/anna");
    if (way == QStringLiteral("kept")) {
        link(room, QStringLiteral("schueler/anna/Schule"), anna, 0);
    } else if (way == QStringLiteral("renamed")) {
        link(room, QStringLiteral("schueler/anna/Schule"), anna, 0);
        // The real folder moves aside first, because a link cannot be made under a name still in
        // use.
        QVERIFY(QFile::rename(room.path(QStringLiteral("schueler/anna/Schule")),
                              room.path(QStringLiteral("schueler/anna/Schule.alt"))));
        link(room, QStringLiteral("raum2/PC07"), QStringLiteral("schueler/anna/Schule"), kStudent);
    } else if (way == QStringLiteral("deep")) {
        // This target does not exist yet. Once Schule becomes a link to raum2, room/anna leads
        // through schueler/anna/Schule/PC07 to raum2/PC07, so the student's link sits in the
        // middle of the path, not at its end.
        link(room, QStringLiteral("schueler/anna/Schule/PC07"), anna, 0);
        QVERIFY(QFile::rename(room.path(QStringLiteral("schueler/anna/Schule")),
                              room.path(QStringLiteral("schueler/anna/Schule.alt"))));
        link(room, QStringLiteral("raum2"), QStringLiteral("schueler/anna/Schule"), kStudent);
    } else {
        // Any other name lands here too, "planted" among them.
        link(room, QStringLiteral("raum2/PC07"), anna, kStudent);
    }
}

QString studentFolderWayEnd(const QString &way)
{
    return way == QStringLiteral("kept") ? QStringLiteral("schueler/anna/Schule") : QStringLiteral("raum2/PC07");
}

// Giving files and links to another account needs root, so a test should ask this before staging.
bool canStageStudentFolderWays() { return geteuid() == 0; }
