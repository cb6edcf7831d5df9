// SPDX-License-Identifier: GPL-3.0-or-later
// The language chosen at start-up is the language of the toolkit's own buttons and of the
// archiver TRELVIX starts, whatever the desktop's; a language file that names no locale
// leaves both to the desktop. The desktop here is German for the whole process.

#include "config/StartUp.h"
#include "lang/TextCatalogue.h"
#include "support/BuildFolders.h"
#include "support/ScriptedModal.h"
#include "support/TestRoom.h"
#include "toolkit/ToolkitTranslations.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QProcess>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

class TestChosenLanguage : public QObject {
    Q_OBJECT
private slots:
    void init();
    void toolkitAndArchiverSpeakIt_data();
    void toolkitAndArchiverSpeakIt();
};

void TestChosenLanguage::init()
{
    // As the program starts: nothing chosen yet, the toolkit in the desktop's language.
    qunsetenv("LANGUAGE");
    toolkit::installToolkitTranslations();
}

void TestChosenLanguage::toolkitAndArchiverSpeakIt_data()
{
    QTest::addColumn<QString>("file");    // the language file beside the program
    QTest::addColumn<QByteArray>("texts"); // its contents; empty: the shipped file
    QTest::addColumn<QString>("cancel");
    QTest::addColumn<QString>("archiverSays"); // how its first message begins

    QTest::newRow("ENGLISH chosen") << u"ENGLISH.MSG"_s << QByteArray() << u"Cancel"_s << u"No file matches "_s;
    QTest::newRow("DEUTSCH chosen") << u"DEUTSCH.MSG"_s << QByteArray() << u"Abbrechen"_s << u"Keine Datei passt "_s;
    QTest::newRow("no locale named: the desktop's")
        << u"OLD.MSG"_s << "0=Old English\n1208=&Copy\n"_ba << u"Abbrechen"_s << u"Keine Datei passt "_s;
    QTest::newRow("unknown locale: the desktop's")
        << u"ODD.MSG"_s << "0=Odd\n8=not a locale\n"_ba << u"Abbrechen"_s << u"Keine Datei passt "_s;
}

void TestChosenLanguage::toolkitAndArchiverSpeakIt()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, texts);
    QFETCH(QString, cancel);
    QFETCH(QString, archiverSays);
    TestRoom room;
    ScriptedModal modal;
    room.writeStandardIni();
    if (texts.isEmpty())
        QVERIFY(QFile::copy(builtFile(file), room.path(u"program/"_s + file)));
    else
        room.writeFile(u"program/"_s + file, texts);
    modal.dialogSteps << [&](QDialog &window) {
        auto *box = window.findChild<QComboBox *>(u"LAN_SEL_BOX"_s);
        box->setCurrentIndex(box->findData(file));
        return int(QDialog::Accepted);
    };

    QVERIFY(INIT_LANGUAGE());
    QCOMPARE(LANGUAGE_FILE, file);

    QDialogButtonBox buttons(QDialogButtonBox::Cancel);
    QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), cancel);

    // The archiver as COLLECT_WORK starts it: with this program's environment.
    QProcess archiver;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    archiver.setProcessEnvironment(environment);
    archiver.start(builtFile(QStringLiteral("trelvix-zip")),
                   {u"-a"_s, u"-r"_s, room.home() + u"/work.zip"_s, room.root() + u"/*.nothing"_s});
    QVERIFY(archiver.waitForFinished(60000));
    const QString message = QString::fromUtf8(archiver.readAllStandardError());
    QVERIFY2(message.startsWith(archiverSays), qPrintable(message));
}

// The desktop is German before the application reads its locale.
int main(int argc, char **argv)
{
    qputenv("LC_ALL", "de_DE.UTF-8");
    qunsetenv("LC_MESSAGES");
    QApplication application(argc, argv);
    TestChosenLanguage test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_chosen_language.moc"
