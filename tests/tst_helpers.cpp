// SPDX-License-Identifier: GPL-3.0-or-later
// JOIN_PATH, TRIM_BLANKS, the order of names and the line-break rule of the message box.

#include "platform/Modal.h"
#include "util/JOIN_PATH.h"
#include "util/NameOrder.h"
#include "util/TRIM_BLANKS.h"

#include <QLocale>
#include <QTest>

// Checks four small text functions with tables of input and expected output. Each function ending
// in `_data` fills the table for the test of the same name, and Qt Test runs that test once for
// each row. A row's columns are fetched by name, so the names given to `addColumn` and `QFETCH`
// must agree, as must their types. The rows don't depend on one another; only the sorting test
// touches state outside itself, the default locale, and puts it back.
class TestHelpers : public QObject {
    Q_OBJECT
private slots:
    void joinPath_data();
    void joinPath();
    void trimBlanks_data();
    void trimBlanks();
    void nameOrder_data();
    void nameOrder();
    void lineBreaks_data();
    void lineBreaks();
};

void TestHelpers::joinPath_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    // Written with "\"; each row runs with "\" and again with "/" put in its place.
    QTest::newRow("plain") << "C:\\DATEN" << "A.TXT" << "C:\\DATEN\\A.TXT";
    QTest::newRow("drive root") << "C:\\" << "A.TXT" << "C:\\A.TXT";
    QTest::newRow("both sides") << "C:\\DATEN\\" << "\\A.TXT" << "C:\\DATEN\\A.TXT";
    QTest::newRow("network name") << "\\\\SERVER\\SHARE" << "A.TXT" << "\\\\SERVER\\SHARE\\A.TXT";
    // A run at the very start shrinks to two separators, not one, since two begin a network name;
    // further in, a run shrinks to one.
    QTest::newRow("three leading") << "\\\\\\SERVER" << "A" << "\\\\SERVER\\A";
    QTest::newRow("empty folder") << "" << "A.TXT" << "\\A.TXT";
    // The joining separator and the name's own one now stand at the start, so both stay; in "both
    // sides" the same doubling lies inside the path and becomes one.
    QTest::newRow("empty folder, name with separator") << "" << "\\A" << "\\\\A";
    QTest::newRow("empty name") << "C:\\DATEN" << "" << "C:\\DATEN\\";
    QTest::newRow("inner runs") << "C:\\\\A\\\\\\B" << "C" << "C:\\A\\B\\C";
    QTest::newRow("both empty") << "" << "" << "\\";
    QTest::newRow("dots and case pass") << "c:\\a\\..\\B" << ".\\x" << "c:\\a\\..\\B\\.\\x";
}

void TestHelpers::joinPath()
{
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(JOIN_PATH(folder, name, u'\\'), expected);

    // The text comes in by value, so `replace` changes a copy and the fetched columns stay as they
    // were. The call below passes no separator and so also checks that "/" is the default.
    const auto slashes = [](QString text) { return text.replace(u'\\', u'/'); };
    QCOMPARE(JOIN_PATH(slashes(folder), slashes(name)), slashes(expected));
}

void TestHelpers::trimBlanks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << "" << "";
    QTest::newRow("blanks only") << "    " << "";
    QTest::newRow("both ends") << "  a b  " << "a b";
    // Only the blank is cut: the outer tabs stop the trimming at once, and the blanks behind them
    // stay too.
    QTest::newRow("tabs stay") << "\t a \t" << "\t a \t";
    QTest::newRow("line ends stay") << " a\r\n" << "a\r\n";
}

void TestHelpers::trimBlanks()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(TRIM_BLANKS(text), expected);
}

void TestHelpers::nameOrder_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("expected");
    // The "C" locale orders by character codes, in which "[\]^_" lie between the upper-
    // and the lower-case letters: they come first whatever the letters' case.
    QTest::newRow("C: [\\]^_ before letters, in lower case")
        << QLocale::c() << QStringList{"b", "_a", "a", "[x"} << QStringList{"[x", "_a", "a", "b"};
    // By plain codes "ABC" would come first, as C is 67 and the backslash 92. Compared in lower
    // case, c is 99 and comes last.
    QTest::newRow("C: [\\]^_ before letters, in upper case")
        << QLocale::c() << QStringList{"ABC", "AB_", "AB^", "AB\\"} << QStringList{"AB\\", "AB^", "AB_", "ABC"};
    // Plain code order would give A, B, a, b. Case decides only between names that are otherwise
    // equal.
    QTest::newRow("C: case ignored, case alone fixes the order")
        << QLocale::c() << QStringList{"b", "a", "B", "A"} << QStringList{"A", "a", "B", "b"};
    const QLocale german(QLocale::German, QLocale::Germany);
    QTest::newRow("German: Ä with A, case ignored")
        << german << QStringList{"Zebra", "Äpfel", "apfel", "Apfel", "AB_", "ABC"}
        << QStringList{"AB_", "ABC", "Apfel", "apfel", "Äpfel", "Zebra"};
    QTest::newRow("none") << german << QStringList{} << QStringList{};
}

void TestHelpers::nameOrder()
{
    QFETCH(QLocale, locale);
    QFETCH(QStringList, names);
    QFETCH(QStringList, expected);
    // The sort is handed nothing but the list, so the row's locale reaches it through the default
    // locale.
    QLocale::setDefault(locale);
    util::sortByName(names);
    // Put back before the comparison, because a failing `QCOMPARE` leaves the function at once and
    // later rows would inherit this row's locale.
    QLocale::setDefault(QLocale::system());
    QCOMPARE(names, expected);
}

void TestHelpers::lineBreaks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("CR") << "a\rb" << "a\nb";
    QTest::newRow("LF") << "a\nb" << "a\nb";
    QTest::newRow("CR LF") << "a\r\nb" << "a\nb";
    QTest::newRow("LF CR") << "a\n\rb" << "a\nb";
    // Read in pairs from the left: LF CR, then LF CR, so two breaks. Two equal characters never
    // pair, as "two CR" shows.
    QTest::newRow("empty line between, LF CR LF CR") << "a\n\r\n\rb" << "a\n\nb";
    QTest::newRow("two CR") << "a\r\rb" << "a\n\nb";
    QTest::newRow("CR LF CR") << "a\r\n\rb" << "a\n\nb";
}

void TestHelpers::lineBreaks()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(platform::normalizeLineBreaks(text), expected);
}

QTEST_GUILESS_MAIN(TestHelpers)
#include "tst_helpers.moc"
