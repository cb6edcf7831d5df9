// SPDX-License-Identifier: GPL-3.0-or-later
// The text catalogue: storing and fetching texts by number, and the built-in texts.

#include "lang/TextCatalogue.h"
#include "lang/REGISTER_PROGRAM_TEXTS.h"
#include "toolkit/ClassicFont.h"

#include <QFile>
#include <QFontMetrics>
#include <QTemporaryDir>
#include <QtTest>

#include <limits>

namespace {

// Tests the program's global text list, TEXT_LIST, which SET_TEXT and the registration functions
// fill, GET_TEXT reads by number, and LOAD_LANGUAGE_FILE overlays from a file. Small tables of
// calls pin down the storing and lookup rules; one long table of expected texts serves both the
// check of wording and the check of registration order. The list outlives a single test, so it is
// emptied before each run and each test registers or stores what it needs itself. The last test
// goes through a whole cycle: register, overlay a language file, register again.
struct TextCall {
    qint32 number;
    QString text;
};
using TextCalls = QList<TextCall>;

// One entry of the built-in table. The position in the table matters as much as the content: one
// test looks a text up by number, another compares the sequence of numbers with the stored lines.
struct ExpectedText {
    qint32 number;
    QString text;
};

constexpr qint32 kCopyrightNumber = 1501;

// Every built-in text in the order of registration: the general texts, this program's
// texts, then 1510 and the names of the copy dialog's lists. The copyright line's wording
// is free and is checked on its own.
const QList<ExpectedText> kBuiltInTexts = {
    {1, QStringLiteral("O&k")},
    {2, QStringLiteral("Abbrechen <Esc>")},
    {3, QStringLiteral("&Ja")},
    {4, QStringLiteral("&Nein")},
    {5, QStringLiteral("&Zurück")},
    {6, QStringLiteral("&Weiter")},
    {7, QStringLiteral("Be&enden")},
    {30, QStringLiteral("Wollen Sie wirklich abbrechen?")},
    {50, QStringLiteral("Fehler")},
    {51, QStringLiteral("nicht gefunden")},
    {52, QStringLiteral("beim Öffnen von")},
    {53, QStringLiteral("beim Lesen von")},
    {54, QStringLiteral("beim Schreiben in")},
    {1100, QStringLiteral("Auch die &Unterverzeichnisse sollen gelöscht werden")},
    {1150, QStringLiteral("Diskette")},
    {1151, QStringLiteral("Meine Dateien")},
    {1201, QStringLiteral("&Kopiere eine oder mehrere Dateien auf alle Schülerarbeitsplätze")},
    {1202, QStringLiteral("&Lösche alle Daten in den Arbeitsverzeichnissen der Schüler")},
    {1203, QStringLiteral("&Sammle Schülerarbeiten ein")},
    {1204, QStringLiteral("&Teile Schülerarbeiten aus")},
    {1206, QStringLiteral("&Alles auswählen")},
    {1207, QStringLiteral("N&ichts auswählen")},
    {1208, QStringLiteral("&Kopieren")},
    {1205, QStringLiteral("E&nde")},
    {1701, QStringLiteral("Name der Sicherungsdatei")},
    {1702, QStringLiteral("Welche Dateien wollen Sie einsammeln?\r(z.B. *.doc oder beispiel.pas)")},
    {1300, QStringLiteral("Shift + Click, um einen Block von Dateien auszuwählen")},
    {1301, QStringLiteral("Ctrl+Click, um einzelne Dateien auszuwählen")},
    {1400, QStringLiteral("Wollen Sie alle Daten in den Arbeitsverzeichnissen der Schüler löschen?")},
    {1401, QStringLiteral("Was wollen Sie tun?")},
    {1500, QStringLiteral("Kopierprogramm für Schülerdaten")},
    {kCopyrightNumber, QString()},
    {1502, QStringLiteral("Alle Schülerdaten wurden gelöscht")},
    {1503, QStringLiteral("Die ausgewählten Dateien wurden in die Schülerverzeichnisse kopiert.")},
    {1504, QStringLiteral("Es wurden keine Dateien ausgewählt.")},
    {1506, QStringLiteral("Dateimaske")},
    {1507, QStringLiteral("Die Dateien wurden eingesammelt")},
    // Registered with a final blank, which storing removes.
    {1508, QStringLiteral("Starten Sie WINZIP oder ein vergleichbares Programm und\rextrahieren Sie die gewünschten Dateien nach")},
    {1509, QStringLiteral("Aktion abgebrochen")},
    {1600, QStringLiteral("In dieser Version noch nicht verfügbar")},
    {1601, QStringLiteral("Fehler beim Kopieren")},
    {1602, QStringLiteral("Fehler beim Zugriff auf")},
    {1603, QStringLiteral("INI-Datei wurde nicht gefunden")},
    {1604, QStringLiteral("Die Verzeichnisse für die Schülerdaten wurden nicht gefunden")},
    {1605, QStringLiteral("Das Home-Verzeichnis wurde nicht gefunden")},
    {1606, QStringLiteral("WinZip nicht gefunden.\rDas Einsammeln der Dateien funktioniert daher nicht.")},
    {1510, QStringLiteral("Nicht alle Schülerdaten konnten gelöscht werden:")},
    {1209, QStringLiteral("Verzeichnisse")},
    {1210, QStringLiteral("Dateien")},
    {1520, QStringLiteral("Schülerverzeichnisse fertig: %1 von %2")},
    {1521, QStringLiteral("In Arbeit:")},
    {1522, QStringLiteral("Abgebrochen. Schülerverzeichnisse fertig: %1 von %2")},
    {1523, QStringLiteral("Die Arbeit wurde nach einem Fehler beendet:")},
    {1524, QStringLiteral("Abbrechen")},
    {1530, QStringLiteral("Diese verborgenen Dateien fehlgeschlagener Kopien konnten nicht entfernt werden:")},
    {1540, QStringLiteral("%1 von %2 Kopien sind fehlgeschlagen, in diesen Schülerverzeichnissen:")},
    {1541, QStringLiteral("und %1 weitere")},
    {1542, QStringLiteral("Nicht alle Schülerverzeichnisse konnten gefunden werden:")},
    {1543, QStringLiteral("%1 Einträge sind geblieben, in diesen Schülerverzeichnissen:")},
    {1550, QStringLiteral("Zugriff verweigert")},
    {1551, QStringLiteral("Datenträger voll")},
    {1552, QStringLiteral("Speicherkontingent erschöpft")},
    {1553, QStringLiteral("Server nicht erreichbar")},
    {1554, QStringLiteral("in Gebrauch")},
    {1555, QStringLiteral("Verknüpfung wird nicht gefolgt")},
    {1556, QStringLiteral("Verzeichnisliste brach ab")},
    {1557, QStringLiteral("Eintrag nicht lesbar")},
    {1511, QStringLiteral("Die Dateien wurden nicht oder nicht alle eingesammelt. Was fehlt und warum, hat das "
                          "Archivprogramm gemeldet.")},
    {1512, QStringLiteral("Die Schülerdaten werden gerade eingesammelt und können erst danach gelöscht werden. "
                          "Klicken Sie auf OK, sobald das Einsammeln beendet ist, oder auf Abbrechen, um nichts zu "
                          "löschen.")},
};

// Base texts go first because new numbers are appended in call order; swapping the two calls would
// break the order that kBuiltInTexts expects. A second call on a filled list overwrites the texts
// where they stand, so it adds no lines.
void registerAllBuiltInTexts()
{
    REGISTER_BASE_TEXTS();
    REGISTER_PROGRAM_TEXTS();
}

// Gives the numbers in stored order, as strings and without their texts, so that a difference in
// order shows up apart from a difference in wording.
QStringList catalogueNames()
{
    QStringList names;
    for (int i = 0; i < TEXT_LIST.count(); ++i)
        names.append(TEXT_LIST.name(i));
    return names;
}

} // namespace

// Lets a whole list of calls be one column of a test table, for addColumn and QFETCH. The macro
// specialises a Qt template, so it has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(TextCalls)

class TestTextCatalogue : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and also before each data row. Without it, lines
    // of an earlier row would remain: the row "blanks only" expects just "3=" but would also find
    // the 7 stored by the rows before it.
    void init() { TEXT_LIST.clear(); }

    void setTextStoresOneTrimmedLinePerNumber_data();
    void setTextStoresOneTrimmedLinePerNumber();
    void getTextFindsOnlyTheExactNumber_data();
    void getTextFindsOnlyTheExactNumber();

    void builtInTextIsExact_data();
    void builtInTextIsExact();
    void copyrightLineFitsItsLabel();
    void registrationOrdersTheLines();
    void registrationAgainRestoresBuiltInTextsInPlace();
};

// Each row gives a series of calls and the complete list expected afterwards, as "number=text"
// lines. Comparing the complete list also catches lines that should not have been added.
void TestTextCatalogue::setTextStoresOneTrimmedLinePerNumber_data()
{
    QTest::addColumn<TextCalls>("calls");
    QTest::addColumn<QStringList>("expectedLines");

    const qint32 max = std::numeric_limits<qint32>::max();
    const qint32 min = std::numeric_limits<qint32>::min();

    QTest::newRow("zero ignored") << TextCalls{{0, "x"}} << QStringList{};
    QTest::newRow("negative ignored") << TextCalls{{-1, "x"}, {min, "y"}} << QStringList{};
    // The largest 32-bit number must be accepted and written out as plain digits, with no overflow
    // and no grouping.
    QTest::newRow("largest number") << TextCalls{{max, "top"}} << QStringList{"2147483647=top"};
    QTest::newRow("blanks around removed")
        << TextCalls{{7, "  Be&enden   "}} << QStringList{"7=Be&enden"};
    // Trimming stops at the first character that is not a blank. In "\t a\r " only the last blank
    // goes: the tab shields the blank after it, and the line break stays at the end.
    QTest::newRow("only blanks are trimmed, not tabs or line breaks")
        << TextCalls{{7, "\t a\r "}} << QStringList{"7=\t a\r"};
    // An empty text still takes up a line; it does not delete the number or skip the call.
    QTest::newRow("blanks only give an empty text") << TextCalls{{3, "   "}} << QStringList{"3="};
    // The text may contain the separator itself, and the blanks around an inner equals sign are
    // not at the edge, so they stay.
    QTest::newRow("equals sign inside kept") << TextCalls{{9, "a = b=c"}} << QStringList{"9=a = b=c"};
    QTest::newRow("appended in call order, not sorted")
        << TextCalls{{1201, "b"}, {2, "a"}, {1000, "c"}} << QStringList{"1201=b", "2=a", "1000=c"};
    // The second call for 5 finds the existing line and changes it there, so 5 stays ahead of 6.
    // Removing and appending would give 6, 5.
    QTest::newRow("same number again replaces in place")
        << TextCalls{{5, "first"}, {6, "other"}, {5, "second"}} << QStringList{"5=second", "6=other"};
    QTest::newRow("ignored number leaves the texts alone")
        << TextCalls{{5, "kept"}, {0, "x"}, {-5, "y"}} << QStringList{"5=kept"};
}

void TestTextCatalogue::setTextStoresOneTrimmedLinePerNumber()
{
    QFETCH(TextCalls, calls);
    QFETCH(QStringList, expectedLines);

    for (const TextCall &call : calls)
        SET_TEXT(call.number, call.text);

    QCOMPARE(TEXT_LIST.lines(), expectedLines);
}

// The rows that expect an empty string cover numbers that are absent or were refused. They are
// chosen to fail if the lookup compared only the beginning of a line.
void TestTextCatalogue::getTextFindsOnlyTheExactNumber_data()
{
    QTest::addColumn<qint32>("number");
    QTest::addColumn<QString>("expected");

    QTest::newRow("stored") << 7 << "seven";
    // Only the first equals sign of "10=a=b=" separates number and text; a split at the last one
    // would lose the text.
    QTest::newRow("text with equals signs given whole") << 10 << "a=b=";
    // With "10=a=b=" stored, a search for lines starting with "1" would wrongly hit it. The next
    // row tests the reverse, 70 against the stored 7.
    QTest::newRow("prefix of a stored key") << 1 << "";
    QTest::newRow("stored key is a prefix") << 70 << "";
    QTest::newRow("negative of a stored number") << -7 << "";
    QTest::newRow("zero") << 0 << "";
    QTest::newRow("never stored") << 1201 << "";
}

void TestTextCatalogue::getTextFindsOnlyTheExactNumber()
{
    QFETCH(qint32, number);
    QFETCH(QString, expected);

    SET_TEXT(7, "seven");
    SET_TEXT(10, "a=b=");
    // Storing under 0 and -7 is attempted on purpose. Both calls must be ignored, so the rows for
    // these numbers expect an empty text although one was offered.
    SET_TEXT(0, "zero");
    SET_TEXT(-7, "minus seven");

    QCOMPARE(GET_TEXT(number), expected);
}

// Makes one row per built-in text, named after its number, so a failure names the wrong text
// directly and the other rows still run.
void TestTextCatalogue::builtInTextIsExact_data()
{
    QTest::addColumn<qint32>("number");
    QTest::addColumn<QString>("expected");

    for (const ExpectedText &builtIn : kBuiltInTexts) {
        if (builtIn.number != kCopyrightNumber)
            QTest::addRow("%d", builtIn.number) << builtIn.number << builtIn.text;
    }
}

void TestTextCatalogue::builtInTextIsExact()
{
    QFETCH(qint32, number);
    QFETCH(QString, expected);

    // Registration is repeated for each row, since init has emptied the list in between.
    registerAllBuiltInTexts();

    QCOMPARE(GET_TEXT(number), expected);
}

void TestTextCatalogue::copyrightLineFitsItsLabel()
{
    registerAllBuiltInTexts();
    const QString copyright = GET_TEXT(kCopyrightNumber);

    QVERIFY(copyright.startsWith(u"©"));
    // trimmed() also strips tabs and line breaks, which storing keeps, so this is stricter than
    // what SET_TEXT ensures by itself.
    QCOMPARE(copyright, copyright.trimmed());
    // LAB_COPYRIGHT on the main window is 377 pixels wide.
    QVERIFY2(QFontMetrics(toolkit::classicFont()).horizontalAdvance(copyright) <= 377,
             qPrintable(copyright));
}

void TestTextCatalogue::registrationOrdersTheLines()
{
    registerAllBuiltInTexts();

    QStringList expectedNames;
    for (const ExpectedText &builtIn : kBuiltInTexts)
        expectedNames.append(QString::number(builtIn.number));
    QCOMPARE(catalogueNames(), expectedNames);
}

void TestTextCatalogue::registrationAgainRestoresBuiltInTextsInPlace()
{
    registerAllBuiltInTexts();
    // Kept as the reference for the end of the test, taken before the language file changes
    // anything.
    const QStringList builtInLines = TEXT_LIST.lines();

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // The file mixes a number that cannot be stored (0), two built-in numbers (2 and 1201) and one
    // that no built-in text uses (1800).
    QFile languageFile(folder.filePath("ENGLISH.MSG"));
    QVERIFY(languageFile.open(QIODevice::WriteOnly));
    languageFile.write("0=English\n2=Cancel <Esc>\n1201=&Copy files\n1800=extra\n");
    // Closing writes out the buffered bytes; the loader opens the file by name and might otherwise
    // find it empty.
    languageFile.close();
    QCOMPARE(LOAD_LANGUAGE_FILE(languageFile.fileName(), 1000, std::numeric_limits<qint32>::max()), 0);
    // Proves that the file really replaced a built-in text. Without this check, the comparison at
    // the end would also pass if loading had done nothing to 1201.
    QCOMPARE(GET_TEXT(1201), "&Copy files");

    registerAllBuiltInTexts();

    // Nothing is ever removed: the language file's own number stays behind the built-ins.
    QCOMPARE(TEXT_LIST.lines(), builtInLines + QStringList{"1800=extra"});
}

QTEST_MAIN(TestTextCatalogue)
#include "tst_text_catalogue.moc"
