// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/IniFile.h"
#include "platform/WholeFile.h"
#include "support/Watchdog.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// Writes small INI files byte by byte into a temporary folder and checks what `IniFile` reads from
// them. The tables give the content, the section and the key; `write` turns the content into a new
// file, and the test opens that file and asks for one answer. A second table asks whether a
// section counts as present, which depends on its having a key. The last one hands over paths that
// can't be read as a normal file and expects the same answers as from an empty one.
const QString kDefault = QStringLiteral("(default)");

} // namespace

class TestIniFile : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void readsValue_data();
    void readsValue();
    void sectionExists_data();
    void sectionExists();
    void unreadableFileIsEmpty_data();
    void unreadableFileIsEmpty();

private:
    QString write(const QByteArray &bytes);
    QTemporaryDir m_folder;
    // Counts on through all tests, so each call of `write` gets a name of its own and no row
    // overwrites a file another row still has to read.
    int m_files = 0;
};

// Qt Test runs this first and skips the other tests if it fails, so they can rely on the folder.
void TestIniFile::initTestCase() { QVERIFY(m_folder.isValid()); }

// Returns the path of a closed file: `file` is destroyed on return, which flushes it before the
// caller reads. Failure ends the program with `qFatal`, since `QVERIFY` can only leave a function
// that returns nothing.
QString TestIniFile::write(const QByteArray &bytes)
{
    const QString path = m_folder.filePath(QStringLiteral("test%1.ini").arg(++m_files));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void TestIniFile::readsValue_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    QTest::newRow("plain value") << QByteArray("[TARGET]\nPATH=/srv/room\n") << "TARGET" << "PATH" << "/srv/room";
    QTest::newRow("names without regard to case")
        << QByteArray("[target]\npath=/srv/room\n") << "Target" << "PATH" << "/srv/room";
    QTest::newRow("absent key gives default") << QByteArray("[A]\nk=1\n") << "A" << "j" << kDefault;
    QTest::newRow("absent section gives default") << QByteArray("[A]\nk=1\n") << "B" << "k" << kDefault;
    // An empty value must come back as "", not as the default. The default is a text that no row
    // has as its value, so the two can't be confused.
    QTest::newRow("empty value is not absent") << QByteArray("[A]\nk=\n") << "A" << "k" << "";
    QTest::newRow("first key of a name wins") << QByteArray("[A]\nk=1\nK=2\n") << "A" << "k" << "1";
    QTest::newRow("repeated section: its keys ignored")
        << QByteArray("[A]\nk=1\n[a]\nk=2\n") << "A" << "k" << "1";
    // The row before would also pass if both sections were merged and the first key won. Here `j`
    // stands only in the repeat, so merging would give "2".
    QTest::newRow("repeated section: new keys ignored too")
        << QByteArray("[A]\nk=1\n[B]\nx=1\n[A]\nj=2\n") << "A" << "j" << kDefault;
    QTest::newRow("keys before any section ignored") << QByteArray("k=1\n[A]\nj=2\n") << "A" << "k" << kDefault;

    QTest::newRow("blanks and tabs trimmed, inner blanks kept")
        << QByteArray(" \t[ TARGET ]\t \n \t PATH \t= \t/srv/my room \t\n") << "TARGET" << "PATH" << "/srv/my room";
    QTest::newRow("inner blanks of a key kept")
        << QByteArray("[A]\nmy key = v\n") << "A" << "my key" << "v";
    // A lone A0 byte is not valid UTF-8, so the file is read as Windows-1252 and the byte becomes
    // U+00A0. `QString::trimmed()` would cut that character, so trimming must be limited to blanks
    // and tabs.
    QTest::newRow("no-break space is not a blank")
        << QByteArray("[A]\nk=\xA0v\xA0\n") << "A" << "k" << QString::fromUtf8("\u00A0v\u00A0");
    // Order matters: the outer blanks go first, which brings the quotes to the ends, then the
    // quotes go, and nothing is trimmed after that.
    QTest::newRow("double quotes removed, blanks inside kept")
        << QByteArray("[A]\nk = \" padded \" \n") << "A" << "k" << " padded ";
    QTest::newRow("single quotes removed") << QByteArray("[A]\nk='x'\n") << "A" << "k" << "x";
    QTest::newRow("mismatched quotes kept") << QByteArray("[A]\nk=\"x'\n") << "A" << "k" << "\"x'";
    // The one character is both the first and the last, so a pair of quotes needs a length of at
    // least two.
    QTest::newRow("lone quote kept") << QByteArray("[A]\nk=\"\n") << "A" << "k" << "\"";
    QTest::newRow("quotes not around the whole value kept")
        << QByteArray("[A]\nk=\"a\" b \"c\n") << "A" << "k" << "\"a\" b \"c";

    QTest::newRow("comment lines skipped")
        << QByteArray("[A]\n;k=1\n \t; k=2\nk=3\n") << "A" << "k" << "3";
    QTest::newRow("semicolon and hash inside a value kept")
        << QByteArray("[A]\nk=a;b #c\n") << "A" << "k" << "a;b #c";
    QTest::newRow("only the first equals sign splits") << QByteArray("[A]\nk=a=b\n") << "A" << "k" << "a=b";
    // Asks for the junk itself as a key: the line must not count as a key with an empty value.
    QTest::newRow("line without equals sign ignored")
        << QByteArray("[A]\njunk\nk=1\n") << "A" << "junk" << kDefault;
    QTest::newRow("key after a junk line still read") << QByteArray("[A]\njunk\nk=1\n") << "A" << "k" << "1";

    QTest::newRow("CR LF line ends") << QByteArray("[A]\r\nk=1\r\nj=2\r\n") << "A" << "k" << "1";
    // Here a CR alone ends a line, whereas the language file reader drops it.
    QTest::newRow("lone CR line ends") << QByteArray("[A]\rk=1\rj=2") << "A" << "j" << "2";
    QTest::newRow("last line without line end") << QByteArray("[A]\nk=last") << "A" << "k" << "last";

    QTest::newRow("value cut to 2047 characters")
        << QByteArray("[A]\nk=" + QByteArray(3000, 'x') + "\n") << "A" << "k" << QString(2047, u'x');
    QTest::newRow("Windows-1252 file") << QByteArray("[A]\nk=M\xE4rz\n") << "A" << "k" << QString::fromUtf8("März");
    // The mark must be gone before the first line is parsed, or that line would not begin with "["
    // and section A would be missed.
    QTest::newRow("UTF-8 file with byte-order mark")
        << QByteArray("\xEF\xBB\xBF[A]\nk=M\xC3\xA4rz\n") << "A" << "k" << QString::fromUtf8("März");
}

void TestIniFile::readsValue()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    const platform::IniFile ini(write(content));
    QCOMPARE(ini.readString(section, key, kDefault), expected);
}

void TestIniFile::sectionExists_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("section");
    QTest::addColumn<bool>("expected");
    QTest::newRow("section with a key") << QByteArray("[TARGET]\nPATH=x\n") << "target" << true;
    QTest::newRow("section with an empty value") << QByteArray("[TARGET]\nPATH=\n") << "TARGET" << true;
    QTest::newRow("bare header") << QByteArray("[TARGET]\n") << "TARGET" << false;
    QTest::newRow("header with comments only") << QByteArray("[TARGET]\n; PATH=x\n") << "TARGET" << false;
    // The first header of the name decides. It has no keys, and those under the repeat are not
    // counted for it.
    QTest::newRow("bare header, keys in a repeat") << QByteArray("[TARGET]\n[TARGET]\nPATH=x\n") << "TARGET" << false;
    QTest::newRow("empty file") << QByteArray() << "TARGET" << false;
}

void TestIniFile::sectionExists()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, section);
    QFETCH(bool, expected);
    QCOMPARE(platform::IniFile(write(content)).sectionExists(section), expected);
}

void TestIniFile::unreadableFileIsEmpty_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("missing file") << m_folder.filePath("missing.ini");
    QTest::newRow("a folder") << m_folder.path();
    // What start-up checked may since have been swapped for one of these: a pipe would
    // wait for a writer, a device never end, a file of absurd size fill the memory.
    const QString pipe = m_folder.filePath("pipe.ini");
    // `mkfifo` fails if the name is taken, so a pipe already there is used again.
    if (!QFile::exists(pipe) && mkfifo(QFile::encodeName(pipe).constData(), 0644) != 0)
        qFatal("cannot make the pipe %s", qPrintable(pipe));
    QTest::newRow("a pipe") << pipe;
    QTest::newRow("a device") << QStringLiteral("/dev/zero");
    // The content is valid and holds the very section and key the test asks for, so only the size
    // can make the answers come out empty.
    const QString huge = write("[TARGET]\nPATH=/srv/room\n");
    // One byte above the limit, the smallest size that must be refused.
    if (!QFile::resize(huge, platform::kReadLimit + 1))
        qFatal("cannot make the large file %s", qPrintable(huge));
    QTest::newRow("above the read limit") << huge;
}

void TestIniFile::unreadableFileIsEmpty()
{
    QFETCH(QString, path);
    // Stands before `ini` so that it already covers the constructor as well as both questions
    // below.
    const Watchdog watchdog("reading the INI file");
    const platform::IniFile ini(path);
    QVERIFY(!ini.sectionExists("TARGET"));
    QCOMPARE(ini.readString("TARGET", "PATH", kDefault), kDefault);
}

// No application object is created, so `IniFile` has to work without one.
QTEST_APPLESS_MAIN(TestIniFile)
#include "tst_ini_file.moc"
