// SPDX-License-Identifier: GPL-3.0-or-later
// Reading language files: the line reader, the number part of a line, and which lines
// of a file change the catalogue.

#include "lang/TextCatalogue.h"
#include "lang/LanguageFileLines.h"
#include "lang/REGISTER_PROGRAM_TEXTS.h"
#include "platform/WholeFile.h"
#include "support/Watchdog.h"

#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <limits>

#include <sys/stat.h>

namespace {

// Checks the reading of language files at three levels: splitting bytes into lines, parsing the
// number before the "=", and loading a whole file into the catalogue. Test bytes go through
// `writeFile` to disk and are read back by `LanguageFileLines` or `LOAD_LANGUAGE_FILE`; the number
// parser gets its text directly. Loading changes the global `TEXT_LIST`, which `init` empties
// before each test and row. The load tests compare the whole list, or go through it entry by
// entry, so that a line taken by mistake shows as well as one missed.
constexpr qint32 kLow = 1000;
// With `kLow` this is the range most load tests pass, both ends included. Numbers 1 to 100 are
// taken whatever the range, so these bounds leave out 101 to 999, 0 and the negative numbers.
constexpr qint32 kHigh = std::numeric_limits<qint32>::max();

struct TextChange {
    qint32 number;
    QString text;
};
using TextChanges = QList<TextChange>;

// What the catalogue should hold: `lines` with each change applied as a stored text
// would be, replacing the number's line in place or appending a new one.
QStringList withChanges(QStringList lines, const TextChanges &changes)
{
    // Changes are applied in order, so a number listed twice ends with its later text, at the
    // place where it first stood.
    for (const TextChange &change : changes) {
        // The "=" belongs to the key: without it, 120 would also match the line "1201=...".
        const QString key = QString::number(change.number) + u'=';
        const QString line = key + change.text;
        const auto existing = std::find_if(lines.begin(), lines.end(),
                                           [&key](const QString &l) { return l.startsWith(key); });
        if (existing != lines.end())
            *existing = line;
        else
            lines.append(line);
    }
    return lines;
}

} // namespace

// Lets `addColumn` and `QFETCH` carry these types. The macro specialises a Qt template and so must
// stand outside any namespace and before the first use.
Q_DECLARE_METATYPE(TextChanges)
Q_DECLARE_METATYPE(std::optional<qint32>)

class TestLanguageFile : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again before each data row. Without it,
    // texts of earlier rows would stay, and the test that expects exactly one entry would fail.
    void init() { TEXT_LIST.clear(); }

    void linesSplitByTheFileFormat_data();
    void linesSplitByTheFileFormat();

    void parseTextNumber_data();
    void parseTextNumber();

    void loadSetsOnlyValidLinesInRange_data();
    void loadSetsOnlyValidLinesInRange();
    void loadHonoursTheCallersRange();
    void unopenableFileLeavesCatalogueUnchanged_data();
    void unopenableFileLeavesCatalogueUnchanged();

    void binaryGarbageGivesOnlyWellFormedTexts();
    void tenMegabyteLinesAreReadWhole();

private:
    QString writeFile(const QByteArray &bytes);

    QTemporaryDir m_folder;
};

// Uses the same file name every time, so a new call replaces the previous file: use one result
// before asking for the next. The file is closed on return, so its bytes are on hand for the
// reader.
QString TestLanguageFile::writeFile(const QByteArray &bytes)
{
    const QString fileName = m_folder.filePath(QStringLiteral("TEST.MSG"));
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write the language file fixture %s", qPrintable(fileName));
    return fileName;
}

void TestLanguageFile::linesSplitByTheFileFormat_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("expectedLines");

    QTest::newRow("empty file") << QByteArray() << QStringList{};
    QTest::newRow("no final line end") << QByteArray("a\nb") << QStringList{"a", "b"};
    QTest::newRow("final LF adds no line") << QByteArray("a\n") << QStringList{"a"};
    // An LF ends a line but doesn't begin another. The three LFs therefore give three lines: "",
    // "a" and "".
    QTest::newRow("empty lines kept") << QByteArray("\na\n\n") << QStringList{"", "a", ""};
    QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"};
    // A CR is dropped wherever it stands and never ends a line, so "a" and "b" join.
    QTest::newRow("lone CR dropped") << QByteArray("a\rb\r") << QStringList{"ab"};
    QTest::newRow("CR CR LF is one line end") << QByteArray("a\r\r\nb") << QStringList{"a", "b"};
    QTest::newRow("LF CR: the CR is dropped") << QByteArray("a\n\rb\n") << QStringList{"a", "b"};
    // The literal is split after \x1A because a hex escape takes in every hex digit that follows,
    // and "b" is one. The same split appears in other rows.
    QTest::newRow("Ctrl-Z at a line start ends the file")
        << QByteArray("a\n\x1A" "b\nc\n") << QStringList{"a"};
    QTest::newRow("Ctrl-Z first") << QByteArray("\x1A" "a\n") << QStringList{};
    // The first Ctrl-Z stands behind "a" and is text. The second follows an LF, so it ends the
    // file, after the empty line has been counted.
    QTest::newRow("Ctrl-Z inside a line kept") << QByteArray("a\x1A" "b\n\n\x1A")
                                               << QStringList{QStringLiteral("a\x1A" "b"), ""};
    // Only an LF makes a new line start. The dropped CR doesn't, so this Ctrl-Z still stands
    // inside the line.
    QTest::newRow("Ctrl-Z after a lone CR is inside the line")
        << QByteArray("a\r\x1A" "b") << QStringList{QStringLiteral("a\x1A" "b")};
    QTest::newRow("UTF-8 mark skipped") << QByteArray("\xEF\xBB\xBF" "0=Deutsch\n")
                                        << QStringList{"0=Deutsch"};
    QTest::newRow("UTF-8") << QByteArray("1=\xC3\xA4\n2=\xE2\x82\xAC")
                           << QStringList{QStringLiteral("1=ä"), QStringLiteral("2=€")};
    QTest::newRow("Windows-1252") << QByteArray("1=\xE4\n2=\x80")
                                  << QStringList{QStringLiteral("1=ä"), QStringLiteral("2=€")};
    // The first line alone is valid UTF-8, but the E4 in the second is not, so C3 A4 is read as
    // two characters. The whole file must therefore be checked before the first line is handed
    // out.
    QTest::newRow("one bad byte makes the whole file Windows-1252")
        << QByteArray("1=\xC3\xA4\n2=\xE4")
        << QStringList{QStringLiteral("1=Ã¤"), QStringLiteral("2=ä")};
}

void TestLanguageFile::linesSplitByTheFileFormat()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, expectedLines);

    lang::LanguageFileLines reader(writeFile(bytes));
    QVERIFY(reader.opened());
    QStringList lines;
    // The loop ends on an empty optional, not on an empty text: an empty line is an optional
    // holding "", which counts as true.
    while (const std::optional<QString> line = reader.next())
        lines.append(*line);

    QCOMPARE(lines, expectedLines);
    QVERIFY(!reader.next()); // stays at the end
}

void TestLanguageFile::parseTextNumber_data()
{
    QTest::addColumn<QString>("numberPart");
    QTest::addColumn<std::optional<qint32>>("expected");

    // Left without a value: the result expected for everything that isn't a number.
    const std::optional<qint32> invalid;
    const qint32 max = std::numeric_limits<qint32>::max();
    const qint32 min = std::numeric_limits<qint32>::min();

    QTest::newRow("decimal") << "1201" << std::optional<qint32>(1201);
    QTest::newRow("zero") << "0" << std::optional<qint32>(0);
    QTest::newRow("leading zeros") << "0050" << std::optional<qint32>(50);
    QTest::newRow("plus") << "+7" << std::optional<qint32>(7);
    QTest::newRow("minus") << "-7" << std::optional<qint32>(-7);
    QTest::newRow("minus zero") << "-0" << std::optional<qint32>(0);
    QTest::newRow("leading blanks") << "   42" << std::optional<qint32>(42);
    QTest::newRow("largest") << "2147483647" << std::optional<qint32>(max);
    // Without its sign this is 2147483648, one more than a qint32 can hold, so building the
    // positive number in 32 bits and negating it afterwards would overflow.
    QTest::newRow("smallest") << "-2147483648" << std::optional<qint32>(min);
    QTest::newRow("one above largest") << "2147483648" << invalid;
    QTest::newRow("one below smallest") << "-2147483649" << invalid;
    // 4294968497 is 2^32 + 1201. Cut to 32 bits it would pass for text 1201, a number in real use.
    QTest::newRow("wraps to a small number in 32 bits") << "4294968497" << invalid;
    // Too large for 64 bits as well, so a wider type alone doesn't help: the overflow must be
    // noticed while the digits are read.
    QTest::newRow("very long") << QString(40, u'9') << invalid;
    QTest::newRow("empty") << "" << invalid;
    QTest::newRow("blanks only") << "   " << invalid;
    QTest::newRow("sign only") << "-" << invalid;
    QTest::newRow("two signs") << "+-1" << invalid;
    QTest::newRow("blank after sign") << "- 1" << invalid;
    // Blanks are allowed in front only, and a tab not even there.
    QTest::newRow("trailing blank") << "1201 " << invalid;
    QTest::newRow("leading tab") << "\t1201" << invalid;
    QTest::newRow("letter after digits") << "12a" << invalid;
    QTest::newRow("decimal point") << "1.5" << invalid;
    // `QChar::isDigit()` accepts these digits, so the parser has to test for 0 to 9 itself.
    QTest::newRow("non-ASCII digit") << QStringLiteral("١٢") << invalid;

    // 4 * 256 + 11 * 16 + 1 = 1201.
    QTest::newRow("$ hex") << "$4B1" << std::optional<qint32>(0x4B1);
    QTest::newRow("x hex") << "x4b1" << std::optional<qint32>(0x4B1);
    QTest::newRow("X hex") << "X10" << std::optional<qint32>(16);
    QTest::newRow("0x hex") << "0x10" << std::optional<qint32>(16);
    QTest::newRow("0X hex") << "0XfF" << std::optional<qint32>(255);
    QTest::newRow("hex after blanks") << "  $A" << std::optional<qint32>(10);
    // Hex digits give the 32-bit pattern, so values with the top bit set come out negative, while
    // the same value written in decimal would be out of range.
    QTest::newRow("hex all ones is -1") << "$FFFFFFFF" << std::optional<qint32>(-1);
    QTest::newRow("hex top bit is smallest") << "$80000000" << std::optional<qint32>(min);
    // Nine digits are fine here and refused in the next row: the value counts, not the length.
    QTest::newRow("hex leading zeros") << "$000000001" << std::optional<qint32>(1);
    QTest::newRow("hex beyond 32 bits") << "$100000000" << invalid;
    QTest::newRow("prefix without digits") << "$" << invalid;
    QTest::newRow("0x without digits") << "0x" << invalid;
    QTest::newRow("sign before prefix") << "-$10" << invalid;
    QTest::newRow("sign after prefix") << "$-10" << invalid;
    QTest::newRow("not a hex digit") << "$1G" << invalid;
    QTest::newRow("hex trailing blank") << "$10 " << invalid;
    QTest::newRow("two prefixes") << "$0x1" << invalid;
    QTest::newRow("hex digits without prefix") << "4B1" << invalid;
}

void TestLanguageFile::parseTextNumber()
{
    QFETCH(QString, numberPart);
    QFETCH(std::optional<qint32>, expected);

    QCOMPARE(lang::parseTextNumber(numberPart), expected);
}

void TestLanguageFile::loadSetsOnlyValidLinesInRange_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<TextChanges>("expectedChanges");

    QTest::newRow("built-in text replaced") << QByteArray("1201=&Copy\n") << TextChanges{{1201, "&Copy"}};
    QTest::newRow("general numbers 50 and 100 taken")
        << QByteArray("50=Error\n100=Hundred\n") << TextChanges{{50, "Error"}, {100, "Hundred"}};
    // These lie above 100 and below `kLow`, in the gap that neither rule covers.
    QTest::newRow("101, 500 and 999 ignored") << QByteArray("101=a\n500=b\n999=c\n") << TextChanges{};
    QTest::newRow("1000 and the largest number taken")
        << QByteArray("1000=low\n2147483647=high\n") << TextChanges{{1000, "low"}, {2147483647, "high"}};
    QTest::newRow("language name line ignored") << QByteArray("0=English\n") << TextChanges{};
    // $FFFFFFFF is a valid number for the parser, namely -1, and is turned away only here, by its
    // value.
    QTest::newRow("negative ignored") << QByteArray("-1=a\n-1201=b\n$FFFFFFFF=c\n") << TextChanges{};
    QTest::newRow("leading blanks taken") << QByteArray("   1201=x\n") << TextChanges{{1201, "x"}};
    QTest::newRow("blank before = ignored") << QByteArray("1201 =x\n") << TextChanges{};
    QTest::newRow("beyond 32 bits ignored")
        << QByteArray("2147483648=a\n4294968497=b\n") << TextChanges{};
    // The list holds numbers in decimal, so 0x4b2 has to land on the line "1202=" and not make a
    // second entry.
    QTest::newRow("hex number taken by value")
        << QByteArray("$4B1=a\n0x4b2=b\n") << TextChanges{{1201, "a"}, {1202, "b"}};
    QTest::newRow("no =") << QByteArray("1201 Copy\n") << TextChanges{};
    QTest::newRow("= first") << QByteArray("=1201\n") << TextChanges{};
    // Nothing at all after the "=" keeps the old text. To empty a text, the line needs at least
    // one blank there, as "blanks only empty the text" shows.
    QTest::newRow("= last leaves the text") << QByteArray("1201=\n") << TextChanges{};
    QTest::newRow("only the first = separates")
        << QByteArray("1201==\n1202=   =\n") << TextChanges{{1201, "="}, {1202, "="}};
    QTest::newRow("blanks only empty the text") << QByteArray("1201=   \n") << TextChanges{{1201, ""}};
    QTest::newRow("text trimmed, = inside kept")
        << QByteArray("1201=  a = b  \n") << TextChanges{{1201, "a = b"}};
    QTest::newRow("later line wins")
        << QByteArray("1201=first\n1201=second\n") << TextChanges{{1201, "second"}};
    // 60 stays behind 1900: new entries go to the end and aren't sorted by number.
    QTest::newRow("new numbers appended in file order")
        << QByteArray("1900=a\n60=b\n") << TextChanges{{1900, "a"}, {60, "b"}};
    QTest::newRow("CR inside a line dropped")
        << QByteArray("1201=Zeile\reins\n") << TextChanges{{1201, "Zeileeins"}};
    QTest::newRow("CR LF line ends")
        << QByteArray("1201=a\r\n1202=b\r\n") << TextChanges{{1201, "a"}, {1202, "b"}};
    QTest::newRow("no final line end")
        << QByteArray("1201=a\n1202=b") << TextChanges{{1201, "a"}, {1202, "b"}};
    QTest::newRow("Ctrl-Z at a line start ends the file")
        << QByteArray("1201=a\n\x1A" "1202=b\n") << TextChanges{{1201, "a"}};
    QTest::newRow("Ctrl-Z inside a line kept")
        << QByteArray("1201=a\x1A" "b\n1202=c\n")
        << TextChanges{{1201, QStringLiteral("a\x1A" "b")}, {1202, "c"}};
    QTest::newRow("Windows-1252") << QByteArray("1201=L\xE4uft\n") << TextChanges{{1201, QStringLiteral("Läuft")}};
    QTest::newRow("UTF-8 with mark")
        << QByteArray("\xEF\xBB\xBF" "1201=L\xC3\xA4uft\n") << TextChanges{{1201, QStringLiteral("Läuft")}};
}

void TestLanguageFile::loadSetsOnlyValidLinesInRange()
{
    QFETCH(QByteArray, bytes);
    QFETCH(TextChanges, expectedChanges);

    REGISTER_BASE_TEXTS();
    REGISTER_PROGRAM_TEXTS();
    // Taken after both registrations and before the load, so the comparison at the end sees only
    // what the file changed.
    const QStringList builtInLines = TEXT_LIST.lines();

    // 0 means that the file was read. Lines that are ignored are no error, so even a file without
    // one usable line gives 0.
    QCOMPARE(LOAD_LANGUAGE_FILE(writeFile(bytes), kLow, kHigh), 0);

    // Compares the order too, so a text that was removed and appended again, instead of replaced
    // in place, would fail.
    QCOMPARE(TEXT_LIST.lines(), withChanges(builtInLines, expectedChanges));
}

void TestLanguageFile::loadHonoursTheCallersRange()
{
    // No texts are registered here, so the list starts empty and ends up holding just what the
    // load let through.
    const QString file = writeFile("1=one\n100=hundred\n101=a\n1999=b\n2000=c\n3000=d\n3001=e\n");

    QCOMPARE(LOAD_LANGUAGE_FILE(file, 2000, 3000), 0);

    // 2000 and 3000 show that both ends of the range belong to it; 1 and 100 come in though they
    // lie outside. The outer parentheses keep the preprocessor from splitting the list at its
    // commas.
    QCOMPARE(TEXT_LIST.lines(), (QStringList{"1=one", "100=hundred", "2000=c", "3000=d"}));
}

void TestLanguageFile::unopenableFileLeavesCatalogueUnchanged_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<int>("expectedError");

    QTest::newRow("missing") << m_folder.filePath(QStringLiteral("NONE.MSG")) << ENOENT;
    QTest::newRow("missing folder on the way")
        << m_folder.filePath(QStringLiteral("none/ENGLISH.MSG")) << ENOENT;
    // On Linux a folder can be opened for reading and only the read fails, so a successful open
    // proves nothing yet.
    QTest::newRow("folder") << m_folder.path() << EISDIR;

    // Reading a pipe would wait for a writer, a device would never end, and a file of
    // absurd size would fill the memory: none of them is read.
    const QString pipe = m_folder.filePath(QStringLiteral("PIPE.MSG"));
    if (!QFile::exists(pipe) && mkfifo(QFile::encodeName(pipe).constData(), 0644) != 0)
        qFatal("cannot make the pipe %s", qPrintable(pipe));
    QTest::newRow("pipe") << pipe << EINVAL;
    QTest::newRow("device") << QStringLiteral("/dev/zero") << EINVAL;
    QFile huge(m_folder.filePath(QStringLiteral("HUGE.MSG")));
    // 7 is the length of "1201=x" with its LF. The line is valid, so the catalogue would change if
    // the file were read in spite of its size.
    if (!huge.open(QIODevice::WriteOnly) || huge.write("1201=x\n") != 7 || !huge.resize(platform::kReadLimit + 1))
        qFatal("cannot make the large file %s", qPrintable(huge.fileName()));
    QTest::newRow("above the read limit") << huge.fileName() << EFBIG;
}

void TestLanguageFile::unopenableFileLeavesCatalogueUnchanged()
{
    QFETCH(QString, fileName);
    QFETCH(int, expectedError);

    // The catalogue needs content beforehand; with an empty one, a load that cleared it before
    // failing would go unnoticed.
    REGISTER_BASE_TEXTS();
    const QStringList before = TEXT_LIST.lines();

    {
        // The block ends the watchdog's life right after the load, so it covers nothing else.
        const Watchdog watchdog("loading a language file");
        QCOMPARE(LOAD_LANGUAGE_FILE(fileName, kLow, kHigh), expectedError);
    }

    QCOMPARE(TEXT_LIST.lines(), before);
}

void TestLanguageFile::binaryGarbageGivesOnlyWellFormedTexts()
{
    // Fixed seed: the same garbage on every run. Plenty of LF, "=" and digits in it.
    QRandomGenerator random(1201);
    QByteArray garbage(1 << 20, Qt::Uninitialized);
    const QByteArray alphabet("0123456789=$x -\n\r\x80\xE4\xFF");
    // About one byte in four comes from the alphabet and the others are arbitrary, so some lines
    // get a usable number and "=" while most are junk.
    for (char &byte : garbage)
        byte = random.bounded(4) == 0 ? alphabet.at(random.bounded(int(alphabet.size())))
                                      : char(random.bounded(256));
    garbage.replace('\x1A', 'Z'); // keep the whole file in play

    QCOMPARE(LOAD_LANGUAGE_FILE(writeFile(garbage), kLow, kHigh), 0);

    // Without this, an empty catalogue would skip the loop and the test would pass having checked
    // nothing.
    QVERIFY(TEXT_LIST.count() > 0);
    // Plain decimal without sign or leading zero, even if the file wrote the number as hex or with
    // zeros in front. Ten digits are enough for 2147483647.
    static const QRegularExpression key(QStringLiteral("^[1-9][0-9]{0,9}$"));
    for (int i = 0; i < TEXT_LIST.count(); ++i) {
        const QString name = TEXT_LIST.name(i);
        QVERIFY2(key.match(name).hasMatch(), qPrintable(name));
        // Ten digits can go up to 9999999999, which a qint32 can't hold, so the number is read
        // into 64 bits.
        const qint64 number = name.toLongLong();
        QVERIFY2(number <= 100 || number >= kLow, qPrintable(name));
        const QString text = TEXT_LIST.value(i);
        QVERIFY(!text.contains(u'\n') && !text.contains(u'\r'));
        QVERIFY(!text.startsWith(u' ') && !text.endsWith(u' '));
        // Looks the entry up by its number. If a number stood in the list twice with different
        // texts, one of the two would fail here.
        QCOMPARE(GET_TEXT(qint32(number)), text);
    }
}

void TestLanguageFile::tenMegabyteLinesAreReadWhole()
{
    const QByteArray longText(10 * 1024 * 1024, 'x');
    // A long line without "=" first, then a long text line with no line end after it.
    const QString file = writeFile(longText + "\n1201=" + longText);

    QCOMPARE(LOAD_LANGUAGE_FILE(file, kLow, kHigh), 0);

    // The long line without "=" must leave no entry, and no piece of it may be taken for a line of
    // its own.
    QCOMPARE(TEXT_LIST.count(), 1);
    // The lengths come first, so that a cut text fails with two short numbers.
    QCOMPARE(GET_TEXT(1201).size(), longText.size());
    QCOMPARE(GET_TEXT(1201), QString::fromLatin1(longText));
}

QTEST_MAIN(TestLanguageFile)
#include "tst_language_file.moc"
