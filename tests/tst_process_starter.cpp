// SPDX-License-Identifier: GPL-3.0-or-later
// The operating system's process starter: what it reports, and that each argument
// reaches the program whole.

#include "platform/ProcessStarter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestProcessStarter : public QObject {
    Q_OBJECT
private slots:
    void startFailsWithoutAProgram_data();
    void startFailsWithoutAProgram();
    void argumentsReachTheProgramWhole();
};

void TestProcessStarter::startFailsWithoutAProgram_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: no file at all
    QTest::addColumn<QFile::Permissions>("permissions");

    const QFile::Permissions readWrite = QFile::ReadOwner | QFile::WriteOwner;
    QTest::newRow("missing") << QByteArray() << readWrite;
    QTest::newRow("not executable") << QByteArray("#!/bin/sh\nexit 0\n") << readWrite;
    QTest::newRow("executable, but no program") << QByteArray("\x01\x02\x03 garbage") << (readWrite | QFile::ExeOwner);
}

void TestProcessStarter::startFailsWithoutAProgram()
{
    QFETCH(QByteArray, content);
    QFETCH(QFile::Permissions, permissions);
    QTemporaryDir folder;
    const QString program = folder.filePath(u"archiver"_s);
    if (!content.isEmpty()) {
        QFile file(program);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        QVERIFY(file.setPermissions(permissions));
    }

    QVERIFY(!platform::systemProcessStarter().startDetached(program, {u"-a"_s}));
}

void TestProcessStarter::argumentsReachTheProgramWhole()
{
    QTemporaryDir folder;
    const QString name = u"klasse 5; touch pwned $(id)"_s;

    QVERIFY(platform::systemProcessStarter().startDetached(u"/usr/bin/touch"_s, {folder.filePath(name)}));

    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(folder.filePath(name)), 30000);
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{name});
}

QTEST_MAIN(TestProcessStarter)
#include "tst_process_starter.moc"
