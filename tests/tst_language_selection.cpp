// SPDX-License-Identifier: GPL-3.0-or-later
// Choosing the language at start-up: which files are offered under which name, the
// language window itself offscreen, and the shipped language files end to end.

#include "config/StartUp.h"
#include "app/TCOPY_MAIN.h"
#include "config/TLAN_SEL_FORM.h"
#include "lang/LanguageLocale.h"
#include "lang/TextCatalogue.h"
#include "lang/LanguageChoices.h"
#include "lang/REGISTER_PROGRAM_TEXTS.h"
#include "platform/FolderSearch.h"
#include "platform/NativeName.h"
#include "support/BuildFolders.h"
#include "support/ScriptedModal.h"
#include "support/TestRoom.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLocale>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using LanguageFiles = QMap<QString, QByteArray>; // file name in the program folder, content

// Qt Test calls the private slots in the order declared here, starting with initTestCase, and runs
// a slot once for each row that its namesake ending in _data adds. LANGUAGE_FILE, PROGRAM_PATH and
// TEXT_LIST are globals that outlive a single test, so a test that depends on them sets them up
// again through INIT_LANGUAGE, the main window or the REGISTER functions.
class TestLanguageSelection : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void languageLine_data();
    void languageLine();
    void offeredLanguages_data();
    void offeredLanguages();
    void onlyOrdinaryVisibleFilesAreLanguageFiles();
    void firstFileFoundKeepsItsName();
    void largeFileIsReadOnlyAsFarAsItsName();
    void fileNameThatIsNotUtf8IsOfferedAndLoads();
    void choosingANameGivesItsFile_data();
    void choosingANameGivesItsFile();
    void startUpKeepsTheBuiltInTexts_data();
    void startUpKeepsTheBuiltInTexts();
    void windowLayout();
    void windowAnsweredByKeyboard_data();
    void windowAnsweredByKeyboard();
    void shippedGermanFileRepeatsTheBuiltInTexts();
    void shippedEnglishFileCoversTheCatalogue();
    void startUpOffersTheShippedLanguagesOnce_data();
    void startUpOffersTheShippedLanguagesOnce();
};

namespace {

// Gives a path relative to the room, which both room.writeFile and room.path accept.
QString inProgramFolder(const QString &name) { return QStringLiteral("program/") + name; }

void writeLanguageFiles(const TestRoom &room, const LanguageFiles &files)
{
    for (auto file = files.begin(); file != files.end(); ++file)
        room.writeFile(inProgramFolder(file.key()), file.value());
}

// "NAME=file" for each offered language, in the offered order.
QStringList described(const QList<lang::LanguageChoice> &languages)
{
    QStringList lines;
    for (const lang::LanguageChoice &language : languages)
        lines.append(language.name + u'=' + language.file);
    return lines;
}

// Copies the texts out, so a test can still compare them once the window and its box are gone.
QStringList boxItems(const QComboBox &box)
{
    QStringList items;
    for (int i = 0; i < box.count(); ++i)
        items.append(box.itemText(i));
    return items;
}

// A scripted step receives a plain QDialog, so the box is looked up by its object name. Renaming
// the box breaks every scripted choice; qFatal then ends the run at once, because a reference
// cannot stand for a missing box.
QComboBox &languageBox(QDialog &dialog)
{
    auto *box = dialog.findChild<QComboBox *>(QStringLiteral("LAN_SEL_BOX"));
    if (!box)
        qFatal("the language window has no LAN_SEL_BOX");
    return *box;
}

// A scripted step that records the offered names and picks `name`.
ScriptedModal::DialogStep choose(const QString &name, QStringList *offered = nullptr)
{
    // The step runs later, while the window is open, so it holds its own copy of the name but only
    // the pointer to the list. That list must live until the window has been answered.
    return [name, offered](QDialog &dialog) {
        QComboBox &box = languageBox(dialog);
        if (offered)
            *offered = boxItems(box);
        // The match is exact, so callers pass the name as offered, in upper case. A name that is
        // not in the box gives index -1, which leaves no item selected.
        box.setCurrentIndex(box.findText(name, Qt::MatchExactly));
        return int(QDialog::Accepted);
    };
}

QString shippedFile(const QString &name) { return builtFile(name); }

void copyShippedFiles(const TestRoom &room)
{
    // A failed QVERIFY2 leaves only this helper: the failure is recorded, but the calling test
    // carries on. QFile::copy does not overwrite, so the room must not hold these files yet.
    for (const char *name : {"DEUTSCH.MSG", "ENGLISH.MSG"})
        QVERIFY2(QFile::copy(shippedFile(name), room.path(inProgramFolder(name))), qPrintable(name));
}

// The bytes this process has read so far, from any file.
qint64 bytesReadSoFar()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        qFatal("cannot read /proc/self/io");
    // The wanted line has the form "rchar: 12345"; mid(6) drops the six characters of the label
    // and trimmed() the blank. The kernel counts what read calls return, including data served
    // from its cache, so the figure does not depend on whether a file was read before.
    for (const QByteArray &line : io.readAll().split('\n'))
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    qFatal("no rchar in /proc/self/io");
}

bool languageWindowRemains()
{
    // The list also holds hidden top-level widgets, so a window that was closed but not deleted
    // still counts as remaining.
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(),
                       [](const QWidget *window) { return qobject_cast<const TLAN_SEL_FORM *>(window); });
}

} // namespace

// Runs once before the other tests. The default locale stays set for the whole run, and the
// expected orders further down rely on it.
void TestLanguageSelection::initTestCase()
{
    // Names are sorted as the locale orders them; German puts "Ä" with "A".
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
}

void TestLanguageSelection::languageLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("name"); // null: no language declared

    QTest::newRow("plain") << "0=English" << "ENGLISH";
    QTest::newRow("blanks around key and name") << " 0 = deutsch " << "DEUTSCH";
    QTest::newRow("letters with diacritics upper-cased") << "0=français ä" << "FRANÇAIS Ä";
    QTest::newRow("shortest") << "0=x" << "X";
    // The line offers a to y, 25 letters; the 20th is t, so the name ends there.
    QTest::newRow("name of 25 cut to 20") << "0=abcdefghijklmnopqrstuvwxy" << "ABCDEFGHIJKLMNOPQRST";
    // The 20th character is the blank after "Brasil". Trimming after the cut leaves 19 characters.
    QTest::newRow("cut ends on a blank") << "0=Portugues do Brasil xxx" << "PORTUGUES DO BRASIL";
    // Nine ß, two blanks and "ab" are 13 characters and pass the first cut. Upper-cased, each ß
    // becomes SS, which makes 18 + 2 + 2 = 22. The second cut to 20 ends on the two blanks, and
    // trimming leaves the 18 S.
    QTest::newRow("upper-casing lengthens, cut again")
        << "0=" + QString(9, u'ß') + "  ab" << QString(18, u'S');
    // The emoji takes two UTF-16 units, so 19 x and the emoji are 21 units but 20 characters. The
    // limit counts characters; a cut at 20 units would leave half a surrogate pair.
    QTest::newRow("cut keeps a character beyond 16 bits whole")
        << "0=" + QString(19, u'x') + QStringLiteral("\U0001F600yz") << QString(19, u'X') + QStringLiteral("\U0001F600");
    QTest::newRow("name containing =") << "0=Klingon=tlhIngan" << "KLINGON=TLHINGAN";
    // The key is "0", 19 blanks and "x", 21 characters. The cut drops the x, and trimming then
    // leaves "0". Trimming first would keep the x and the line would declare nothing.
    QTest::newRow("key cut to 20 before trimming") << "0" + QString(19, u' ') + "x=Name" << "NAME";

    // From this row on the lines declare no language, which the null name stands for.
    QTest::newRow("one character") << "0" << QString();
    QTest::newRow("two characters") << "0=" << QString();
    QTest::newRow("= last") << "0   =" << QString();
    QTest::newRow("name of blanks only") << "0=    " << QString();
    QTest::newRow("no =") << "English" << QString();
    QTest::newRow("= first") << "=English" << QString();
    // The key is compared as text. Read as a number, "00" and the "+0" of the next row would both
    // pass for 0.
    QTest::newRow("key of two zeros") << "00=English" << QString();
    QTest::newRow("signed zero") << "+0=English" << QString();
    QTest::newRow("text line") << "1201=English" << QString();
    // QString::trimmed() would remove the tab as well, so the key has to be stripped of blanks
    // only.
    QTest::newRow("tab is not a blank") << "\t0=English" << QString();
}

void TestLanguageSelection::languageLine()
{
    QFETCH(QString, line);
    QFETCH(QString, name);
    QCOMPARE(lang::languageNameOfLine(line).value_or(QString()), name);
    // QString treats null and empty as equal, so the comparison above would also accept an empty
    // name where none is declared. This one tells the two apart.
    QCOMPARE(lang::languageNameOfLine(line).has_value(), !name.isNull());
}

void TestLanguageSelection::offeredLanguages_data()
{
    QTest::addColumn<LanguageFiles>("files");
    QTest::addColumn<QStringList>("offered");

    // Without a single .MSG file the list stays empty; the default entry is not offered on its
    // own.
    QTest::newRow("no language file") << LanguageFiles{{"notes.txt", "0=Notes\n"}} << QStringList();
    // One .MSG file is enough to bring in the default entry, even if none declares a language.
    // Nothing follows its = because it belongs to no file.
    QTest::newRow("no file declares a language")
        << LanguageFiles{{"a.MSG", "ENGLISH\n"}, {"b.MSG", ""}, {"c.MSG", "0=\n"}, {"d.MSG", "00=Zwei\n"}}
        << QStringList{"ENGLISH="};
    QTest::newRow("lower-case name, lower-case extension")
        << LanguageFiles{{"fr.msg", "0=français\n1201=Copier\n"}} << QStringList{"ENGLISH=", "FRANÇAIS=fr.msg"};
    // The declared name equals the default one once upper-cased, so the file takes that place and
    // no second ENGLISH without a file appears.
    QTest::newRow("a file declares english")
        << LanguageFiles{{"en.MSG", "0=english\n"}, {"de.MSG", "0=Deutsch\n"}}
        << QStringList{"DEUTSCH=de.MSG", "ENGLISH=en.MSG"};
    // The first file starts with two empty lines, one ending in LF and one in CR LF, and both are
    // skipped. In the second file the text line comes first, so Beta is not offered.
    QTest::newRow("only the first non-empty line counts")
        << LanguageFiles{{"after-empty.MSG", "\n\r\n0=Alpha\n"}, {"after-text.MSG", "1201=x\n0=Beta\n"}}
        << QStringList{"ALPHA=after-empty.MSG", "ENGLISH="};
    QTest::newRow("names in the locale's order")
        << LanguageFiles{{"eg.MSG", "0=Ägyptisch\n"}, {"de.MSG", "0=Deutsch\n"}, {"ch.MSG", "0=Chinesisch\n"}}
        << QStringList{"ÄGYPTISCH=eg.MSG", "CHINESISCH=ch.MSG", "DEUTSCH=de.MSG", "ENGLISH="};
    // Ordering by character code would give ABC, AB^, AB_, since C is 0x43, ^ is 0x5E and _ is
    // 0x5F.
    QTest::newRow("_ and ^ before the letters")
        << LanguageFiles{{"c.MSG", "0=abc\n"}, {"u.MSG", "0=ab_\n"}, {"h.MSG", "0=ab^\n"}}
        << QStringList{"AB_=u.MSG", "AB^=h.MSG", "ABC=c.MSG", "ENGLISH="};
    // The byte E7 followed by "a" is not valid UTF-8, so the line is read as Windows-1252, where
    // it is ç. The literal is split because "a" is a hex digit and would otherwise become part of
    // the escape.
    QTest::newRow("Windows-1252 bytes") << LanguageFiles{{"x.MSG", "0=Fran\xe7" "ais\n1201=\xe9\n"}}
                                        << QStringList{"ENGLISH=", "FRANÇAIS=x.MSG"};
    // The name line is read on its own, so a character further on that the reading cuts
    // in half does not make the name Windows-1252. The "é" below straddles 4 KiB.
    const QByteArray nameLine = "0=Fran\xC3\xA7" "ais\n";
    // The name line is 12 bytes long and 4083 x fill up to offset 4095. C3 is then the last byte
    // of the first 4096 and A9 the first one after them.
    QTest::newRow("UTF-8 name, a character cut after it")
        << LanguageFiles{{"fr.MSG", nameLine + QByteArray(4095 - nameLine.size(), 'x') + "\xC3\xA9\n"}}
        << QStringList{"ENGLISH=", "FRANÇAIS=fr.MSG"};
}

void TestLanguageSelection::offeredLanguages()
{
    QFETCH(LanguageFiles, files);
    QFETCH(QStringList, offered);
    TestRoom room;
    writeLanguageFiles(room, files);
    QCOMPARE(described(lang::findLanguages(room.programFolder(), QStringLiteral("ENGLISH"))), offered);
}

void TestLanguageSelection::onlyOrdinaryVisibleFilesAreLanguageFiles()
{
    TestRoom room;
    room.writeFile(QStringLiteral("program/.hidden.MSG"), "0=Hidden\n");
    room.writeFile(QStringLiteral("program/folder.MSG/inside.MSG"), "0=Inside\n");
    // Opening a pipe for reading would wait for a writer for ever.
    QCOMPARE(mkfifo(QFile::encodeName(room.path(QStringLiteral("program/pipe.MSG"))).constData(), 0600), 0);
    // Neither the hidden file, the folder nor the pipe counts, so not even the default entry
    // appears.
    QVERIFY(lang::findLanguages(room.programFolder(), QStringLiteral("ENGLISH")).isEmpty());

    // A link to a language file is one; a read-only file is one.
    room.writeFile(QStringLiteral("real.txt"), "0=Linked\n");
    QVERIFY(QFile::link(room.path(QStringLiteral("real.txt")), room.path(QStringLiteral("program/link.MSG"))));
    room.writeFile(QStringLiteral("program/ro.MSG"), "0=Read only\n");
    QVERIFY(QFile::setPermissions(room.path(QStringLiteral("program/ro.MSG")), QFile::ReadOwner));
    QCOMPARE(described(lang::findLanguages(room.programFolder(), QStringLiteral("ENGLISH"))),
             QStringList({"ENGLISH=", "LINKED=link.MSG", "READ ONLY=ro.MSG"}));
}

void TestLanguageSelection::firstFileFoundKeepsItsName()
{
    TestRoom room;
    writeLanguageFiles(room, {{"one.MSG", "0=Deutsch\n"}, {"two.MSG", "0=DEUTSCH\n"}, {"three.MSG", "0=deutsch\n"}});
    // All three files declare the same name once upper-cased, and the order in which a folder
    // lists its files is not fixed. The test therefore asks the search itself which file comes
    // first instead of assuming one.
    platform::FolderSearch search(room.path(QStringLiteral("program/*.MSG")), platform::SearchFor::Files);
    const QString firstFound = search.next().value().name;

    ScriptedModal modal;
    QStringList offered;
    modal.dialogSteps.append(choose(QStringLiteral("DEUTSCH"), &offered));
    QCOMPARE(SELECT_LANGUAGE(room.programFolder(), QStringLiteral("ENGLISH")), firstFound);
    QCOMPARE(offered, QStringList({"DEUTSCH", "ENGLISH"}));
}

// A gigabyte of language file is offered by its first non-empty line alone: the holes
// after it are never read.
void TestLanguageSelection::largeFileIsReadOnlyAsFarAsItsName()
{
    TestRoom room;
    writeLanguageFiles(room, {{"small.MSG", "0=Small\n1201=Copy\n"}});
    QFile huge(room.path(inProgramFolder(QStringLiteral("huge.MSG"))));
    QVERIFY(huge.open(QIODevice::WriteOnly) && huge.write("\r\n\n0=Huge\r\n1201=Copy\n") > 0);
    // Growing the file to 1 GiB writes no data: the added part reads as zeros and takes up next to
    // no space where the file system supports holes.
    QVERIFY(huge.resize(qint64(1) << 30));
    huge.close();

    const qint64 before = bytesReadSoFar();
    const QList<lang::LanguageChoice> offered = lang::findLanguages(room.programFolder(), QStringLiteral("ENGLISH"));
    // The difference also contains what the first call read from /proc/self/io itself, which is
    // tiny beside the limit below.
    const qint64 read = bytesReadSoFar() - before;

    QCOMPARE(described(offered), QStringList({"ENGLISH=", "HUGE=huge.MSG", "SMALL=small.MSG"}));
    // The shift binds tighter than the comparison, so the limit is 1,048,576 bytes, about a
    // thousandth of the large file.
    QVERIFY2(read < 1 << 20, qPrintable(QStringLiteral("%1 bytes read").arg(read)));
}

// A language file copied from an old Windows share may carry a Latin-1 byte in its name.
void TestLanguageSelection::fileNameThatIsNotUtf8IsOfferedAndLoads()
{
    TestRoom room;
    room.writeStandardIni();
    // The path is put together as bytes because D1 followed by "O" is not valid UTF-8.
    const QByteArray nativeName = platform::toNativeName(room.programFolder()) + "/ESPA\xD1OL.MSG";
    const QByteArray content = "0=Espa\xC3\xB1ol\n1201=&Copiar\n";
    const int fd = ::open(nativeName.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    QVERIFY(fd >= 0);
    // Qt cannot name the file, so the temporary folder's clean-up would leave it behind.
    const auto removal = qScopeGuard([&nativeName] { ::unlink(nativeName.constData()); });
    // The result is kept and checked only after the close, since a failing QVERIFY returns at once
    // and would leave the descriptor open.
    const bool written = ::write(fd, content.constData(), size_t(content.size())) == content.size();
    ::close(fd);
    QVERIFY(written);
    ScriptedModal modal;
    QStringList offered;
    modal.dialogSteps.append(choose(QStringLiteral("ESPAÑOL"), &offered));

    QVERIFY(INIT_LANGUAGE());

    QCOMPARE(offered, QStringList({"ENGLISH", "ESPAÑOL"}));
    // The name held as a QString must turn back into exactly the bytes on disk, or the file could
    // be offered but not opened.
    QCOMPARE(platform::toNativeName(LANGUAGE_FILE), QByteArray("ESPA\xD1OL.MSG"));
    QCOMPARE(GET_TEXT(1201), QStringLiteral("&Copiar"));
}

void TestLanguageSelection::choosingANameGivesItsFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("file");

    // "A" sorts before "A B" by name, but "A B=b.MSG" before "A=a.MSG" as whole lines.
    QTest::newRow("A") << "A" << "a.MSG";
    QTest::newRow("A B") << "A B" << "b.MSG";
    QTest::newRow("name containing =") << "KLINGON=TLHINGAN" << "k.MSG";
    // No file here declares English, so this is the default entry, and choosing it gives an empty
    // file name.
    QTest::newRow("default entry") << "ENGLISH" << "";
}

void TestLanguageSelection::choosingANameGivesItsFile()
{
    QFETCH(QString, name);
    QFETCH(QString, file);
    TestRoom room;
    writeLanguageFiles(room, {{"a.MSG", "0=A\n"}, {"b.MSG", "0=A B\n"}, {"k.MSG", "0=Klingon=tlhIngan\n"}});
    ScriptedModal modal;
    QStringList offered;
    modal.dialogSteps.append(choose(name, &offered));

    QCOMPARE(SELECT_LANGUAGE(room.programFolder(), QStringLiteral("ENGLISH")), file);
    QCOMPARE(offered, QStringList({"A", "A B", "ENGLISH", "KLINGON=TLHINGAN"}));
    QCOMPARE(modal.dialogsShown, 1);
    QVERIFY(!languageWindowRemains());
}

void TestLanguageSelection::startUpKeepsTheBuiltInTexts_data()
{
    QTest::addColumn<LanguageFiles>("files");
    QTest::addColumn<QStringList>("offered"); // empty: no window

    // The content would declare a language, but the extension is not .MSG, so the file is not
    // considered and no window appears.
    QTest::newRow("no language file") << LanguageFiles{{"ENGLISH.TXT", "0=English\n1201=Copy\n"}} << QStringList();
    QTest::newRow("no language declared")
        << LanguageFiles{{"ENGLISH.MSG", "1201=Copy\n0=English\n"}} << QStringList{"ENGLISH"};
}

void TestLanguageSelection::startUpKeepsTheBuiltInTexts()
{
    QFETCH(LanguageFiles, files);
    QFETCH(QStringList, offered);
    TestRoom room;
    room.writeStandardIni();
    writeLanguageFiles(room, files);
    ScriptedModal modal;
    QStringList offeredNow;
    // The step is queued for both rows. Without a window it is never run and offeredNow stays
    // empty, which is what that row expects.
    modal.dialogSteps.append(choose(QStringLiteral("ENGLISH"), &offeredNow));

    QVERIFY(INIT_LANGUAGE());
    QCOMPARE(modal.dialogsShown, offered.isEmpty() ? 0 : 1);
    QCOMPARE(offeredNow, offered);
    QCOMPARE(PROGRAM_PATH, room.programFolder() + QDir::separator());
    QCOMPARE(LANGUAGE_FILE, QString());
    // The built-in text is the German one, also behind the entry named ENGLISH. "Copy" here would
    // mean that the file had been loaded after all.
    QCOMPARE(GET_TEXT(1201), QStringLiteral("&Kopiere eine oder mehrere Dateien auf alle Schülerarbeitsplätze"));
}

void TestLanguageSelection::windowLayout()
{
    TLAN_SEL_FORM form;
    QCOMPARE(form.objectName(), QStringLiteral("LAN_SEL_FORM"));
    QCOMPARE(form.windowTitle(), QStringLiteral("Tarnivo SETUP"));
    QCOMPARE(form.size(), QSize(328, 150));
    // Equal minimum and maximum sizes keep the user from resizing the window.
    QCOMPARE(form.minimumSize(), form.maximumSize());
    QCOMPARE(form.windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint),
             Qt::WindowFlags());
    QVERIFY(form.windowFlags() & Qt::WindowTitleHint);
    const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
    // Centres are whole pixels, so rounding may move the window by one; more than that in total
    // fails.
    QVERIFY((form.geometry().center() - screenCentre).manhattanLength() <= 1);
    QCOMPARE(form.font().pixelSize(), 11);

    QCOMPARE(form.LAN_SEL_BOX->objectName(), QStringLiteral("LAN_SEL_BOX"));
    QVERIFY(form.LAN_SEL_BOX->isEditable());
    QVERIFY(!form.LAN_SEL_BOX->accessibleName().isEmpty());
    QCOMPARE(form.LAN_SEL_BTN->objectName(), QStringLiteral("LAN_SEL_BTN"));
    QCOMPARE(form.LAN_SEL_BTN->text(), QStringLiteral("O&k"));
    // As the default button it is pressed by Enter from within the box, which the keyboard test
    // relies on.
    QVERIFY(form.LAN_SEL_BTN->isDefault());
}

void TestLanguageSelection::windowAnsweredByKeyboard_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("enters"); // the first Enter after a completion only takes it
    QTest::addColumn<QString>("shown"); // in the box when the window closes
    QTest::addColumn<QString>("file");

    QTest::newRow("Enter takes item 0") << "" << 1 << "DEUTSCH" << "DEUTSCH.MSG";
    // Typing "en" fills in the rest of the name. The first Enter accepts it and the second closes
    // the window.
    QTest::newRow("typing completes a listed name") << "en" << 2 << "ENGLISH" << "ENGLISH.MSG";
    QTest::newRow("a listed name in lower case") << "english" << 1 << "ENGLISH" << "ENGLISH.MSG";
    // No entry matches, so the typed text is replaced by item 0 and its file is returned.
    QTest::newRow("an unlisted name gives way") << "Xhosa" << 1 << "DEUTSCH" << "DEUTSCH.MSG";
}

// The real window, shown modally and answered with the keyboard.
void TestLanguageSelection::windowAnsweredByKeyboard()
{
    QFETCH(QString, typed);
    QFETCH(int, enters);
    QFETCH(QString, shown);
    QFETCH(QString, file);
    TestRoom room;
    writeLanguageFiles(room, {{"DEUTSCH.MSG", "0=Deutsch\n"}, {"ENGLISH.MSG", "0=English\n"}});

    bool shownModally = false;
    QStringList items;
    int selectedAtStart = -1;
    bool focusOnBox = false;
    bool closedByEnter = false;
    QString shownAtClose;
    // The timer fires once the modal window runs its event loop, inside the SELECT_LANGUAGE call
    // below, so the captured locals are still alive. The lambda only records what it sees: a
    // failing QVERIFY in it would leave the lambda, not the test, with the window still open.
    QTimer::singleShot(0, [&] {
        auto *window = qobject_cast<TLAN_SEL_FORM *>(QApplication::activeModalWidget());
        shownModally = window != nullptr;
        if (!window)
            return;
        items = boxItems(*window->LAN_SEL_BOX);
        selectedAtStart = window->LAN_SEL_BOX->currentIndex();
        if (QTest::qWaitForWindowActive(window))
            focusOnBox = window->focusWidget() == window->LAN_SEL_BOX;
        // keyClick needs a widget, so the window itself receives the keys if nothing has the
        // focus.
        QWidget *focused = window->focusWidget() ? window->focusWidget() : window;
        if (!typed.isEmpty()) {
            QTest::keyClick(focused, Qt::Key_A, Qt::ControlModifier); // over the shown name
            QTest::keyClicks(focused, typed);
        }
        for (int i = 0; i < enters; ++i)
            QTest::keyClick(focused, Qt::Key_Enter);
        closedByEnter = !window->isVisible();
        shownAtClose = window->LAN_SEL_BOX->currentText();
        // Had the keys not closed the window, SELECT_LANGUAGE would wait for ever. Rejecting it
        // lets the test go on and fail on closedByEnter.
        if (!closedByEnter)
            window->reject();
    });

    QCOMPARE(SELECT_LANGUAGE(room.programFolder(), QStringLiteral("ENGLISH")), file);
    QVERIFY(shownModally);
    QCOMPARE(items, QStringList({"DEUTSCH", "ENGLISH"}));
    QCOMPARE(selectedAtStart, 0);
    QVERIFY(focusOnBox);
    QVERIFY(closedByEnter);
    QCOMPARE(shownAtClose, shown);
    QVERIFY(!languageWindowRemains());
}

void TestLanguageSelection::shippedGermanFileRepeatsTheBuiltInTexts()
{
    TestRoom room;
    REGISTER_BASE_TEXTS();
    REGISTER_PROGRAM_TEXTS();
    const T_STRING_LIST builtIn = TEXT_LIST;

    // The built-in texts were copied beforehand. Emptying the list makes sure that GET_TEXT can
    // answer only from the file loaded next.
    TEXT_LIST.clear();
    QCOMPARE(LOAD_LANGUAGE_FILE(shippedFile(QStringLiteral("DEUTSCH.MSG")), 1000, 2147483647), 0);
    // A language file cannot hold a line break, so the texts with one stay built in.
    int textsWithoutBreak = 0;
    for (int i = 0; i < builtIn.count(); ++i) {
        const bool hasBreak = builtIn.value(i).contains(u'\r');
        // A text with a carriage return must be absent from the file, so it comes back empty; the
        // others must match exactly.
        QCOMPARE(GET_TEXT(builtIn.name(i).toInt()), hasBreak ? QString() : builtIn.value(i));
        textsWithoutBreak += hasBreak ? 0 : 1;
    }
    // Besides them, the file names its locale.
    QCOMPARE(GET_TEXT(kLocaleText), QStringLiteral("de"));
    // The count catches entries that have no built-in counterpart. With five built-in texts, two
    // of them with a break, the list would have to hold 3 + 1 = 4.
    QCOMPARE(TEXT_LIST.count(), textsWithoutBreak + 1);
}

void TestLanguageSelection::shippedEnglishFileCoversTheCatalogue()
{
    TestRoom room;
    REGISTER_BASE_TEXTS();
    REGISTER_PROGRAM_TEXTS();
    const T_STRING_LIST builtIn = TEXT_LIST;

    TEXT_LIST.clear();
    QCOMPARE(LOAD_LANGUAGE_FILE(shippedFile(QStringLiteral("ENGLISH.MSG")), 1000, 2147483647), 0);
    QCOMPARE(GET_TEXT(kLocaleText), QStringLiteral("en"));
    // Unlike the German file, this one holds all the texts: those with a break in German are
    // written here without one. The extra entry is the locale.
    QCOMPARE(TEXT_LIST.count(), builtIn.count() + 1);
    // The count alone would miss a lacking text made up for by a surplus one. A failure prints the
    // number of the text concerned.
    for (int i = 0; i < builtIn.count(); ++i)
        QVERIFY2(!GET_TEXT(builtIn.name(i).toInt()).isEmpty(), qPrintable(builtIn.name(i)));
    QCOMPARE(GET_TEXT(1501), QStringLiteral("© 2026 TRELVIX developers · Free software (GNU GPL v3)"));
}

void TestLanguageSelection::startUpOffersTheShippedLanguagesOnce_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("copyButton");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("noArchiver"); // the first message of start-up

    QTest::newRow("English") << "ENGLISH" << "ENGLISH.MSG" << "&Copy one or more files to all student workstations"
                             << "Copy program for student data v 1.2"
                             << "WinZip not found. Collecting files will therefore not work.";
    // The last text contains a carriage return, which DEUTSCH.MSG cannot hold, so it comes from
    // the built-in texts even though the file was chosen.
    QTest::newRow("German") << "DEUTSCH" << "DEUTSCH.MSG"
                            << "&Kopiere eine oder mehrere Dateien auf alle Schülerarbeitsplätze"
                            << "Kopierprogramm für Schülerdaten v 1.2"
                            << "WinZip nicht gefunden.\rDas Einsammeln der Dateien funktioniert daher nicht.";
}

void TestLanguageSelection::startUpOffersTheShippedLanguagesOnce()
{
    QFETCH(QString, chosen);
    QFETCH(QString, file);
    QFETCH(QString, copyButton);
    QFETCH(QString, title);
    QFETCH(QString, noArchiver);
    TestRoom room;
    room.writeStandardIni();
    copyShippedFiles(room);
    ScriptedModal modal;
    QStringList offered;
    modal.dialogSteps.append(choose(chosen, &offered));

    // The constructor runs the whole start-up, language window and first message included, so the
    // step must be queued before this line.
    TCOPY_MAIN window;
    QVERIFY(!window.terminationRequested());
    // ENGLISH appears once although it is both the default name and declared by a file.
    QCOMPARE(offered, QStringList({"DEUTSCH", "ENGLISH"}));
    QCOMPARE(modal.dialogsShown, 1);
    QCOMPARE(LANGUAGE_FILE, file);
    QCOMPARE(window.BTN_COPY->text(), copyButton);
    QCOMPARE(window.windowTitle(), title);
    // value(0) gives an empty string if no message was shown, so the comparison fails instead of
    // reading past the end.
    QCOMPARE(modal.messageTexts().value(0), noArchiver);
    QVERIFY(!languageWindowRemains());
}

QTEST_MAIN(TestLanguageSelection)
#include "tst_language_selection.moc"
