#include "platform/Wildcard.h"

#include <QTest>

class TestWildcard : public QObject {
    Q_OBJECT

private slots:
    void matches_data();
    void matches();
    void manyStarsDoNotBacktrackForever();
};

void TestWildcard::matches_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("expected");

    QTest::newRow("exact name") << "report.txt" << "report.txt" << true;
    QTest::newRow("different name") << "report.txt" << "rapport.txt" << false;
    QTest::newRow("letter case ignored") << "REPORT.TXT" << "Report.txt" << true;
    QTest::newRow("umlaut case ignored") << "ÄRGER.TXT" << "ärger.txt" << true;

    QTest::newRow("star alone: every name") << "*" << "a.b.c" << true;
    QTest::newRow("star alone: dot entry") << "*" << ".." << true;
    QTest::newRow("star alone: empty name") << "*" << "" << true;
    QTest::newRow("star runs over dots") << "a*z" << "a.b.c.z" << true;
    QTest::newRow("star and suffix") << "*.doc" << "letter.doc" << true;
    QTest::newRow("no short-name match") << "*.doc" << "file.docx" << false;

    QTest::newRow("star dot star: name with dot") << "*.*" << "notes.txt" << true;
    QTest::newRow("star dot star: name without dot") << "*.*" << "PC01" << true;
    QTest::newRow("star dot star: dot") << "*.*" << "." << true;
    QTest::newRow("star dot star: dot dot") << "*.*" << ".." << true;
    QTest::newRow("trailing dot star may match nothing") << "readme.*" << "readme" << true;
    QTest::newRow("trailing dot star: any extension") << "readme.*" << "readme.md" << true;
    QTest::newRow("trailing dot star: not another stem") << "readme.*" << "readmes" << false;
    QTest::newRow("inner dot star must match") << "a.*b" << "ab" << false;

    QTest::newRow("trailing dot ignored") << "readme." << "readme" << true;
    QTest::newRow("trailing dots ignored") << "readme..." << "readme" << true;
    QTest::newRow("trailing dot: not with extension") << "readme." << "readme.txt" << false;
    QTest::newRow("dot pattern names dot") << "." << "." << true;
    QTest::newRow("dot dot pattern names dot dot") << ".." << ".." << true;
    QTest::newRow("dot pattern not dot dot") << "." << ".." << false;

    QTest::newRow("question mark: one character") << "PC?" << "PC1" << true;
    QTest::newRow("question mark: not none") << "PC?" << "PC" << false;
    QTest::newRow("question mark: not two") << "PC?" << "PC12" << false;
    QTest::newRow("question mark matches a dot") << "a?b" << "a.b" << true;
    QTest::newRow("two question marks") << "PC??" << "pc07" << true;
    QTest::newRow("two question marks: too short") << "PC??" << "PC7" << false;
    QTest::newRow("question mark: one non-BMP character") << "x?y" << "x\U0001F600y" << true;
    // Turkish dotted and dotless i are letters of their own: changing the case of U+0130
    // gives "i" plus a combining dot, and of U+0131 gives "I", neither the same letter.
    QTest::newRow("question mark: capital I with dot above") << "?" << "\u0130" << true;
    QTest::newRow("capital I with dot above is not i") << "\u0130" << "i" << false;
    QTest::newRow("dotless i is not I") << "M\u0131*" << "MI." << false;
    QTest::newRow("dotless i matches itself") << "M\u0131*?" << "M\u0131." << true;
    QTest::newRow("question mark on empty name") << "?" << "" << false;

    QTest::newRow("empty pattern, empty name") << "" << "" << true;
    QTest::newRow("empty pattern, a name") << "" << "a" << false;
    QTest::newRow("name empty, literal pattern") << "a" << "" << false;

    QTest::newRow("several stars") << "*a*b*c*" << "xxaxxbxxcxx" << true;
    QTest::newRow("several stars, wrong order") << "*a*b*c*" << "xxcxxbxxaxx" << false;
    QTest::newRow("star must retry later") << "*ab" << "aab" << true;
    QTest::newRow("star and question marks") << "*?.??" << "x.de" << true;
    QTest::newRow("star and question marks: too short") << "*?.??" << ".de" << false;
    QTest::newRow("stars around dot") << "P*.*x" << "Pa.bx" << true;
}

void TestWildcard::matches()
{
    QFETCH(QString, pattern);
    QFETCH(QString, name);
    QFETCH(bool, expected);
    QCOMPARE(platform::matchesWildcard(pattern, name), expected);
}

// Naive backtracking takes exponential time here; the matcher must finish at once.
void TestWildcard::manyStarsDoNotBacktrackForever()
{
    const QString name = QString(5000, u'a');
    QVERIFY(!platform::matchesWildcard(u"*a*a*a*a*a*a*a*a*b", name));
    QVERIFY(platform::matchesWildcard(u"*a*a*a*a*a*a*a*a*", name));
}

QTEST_APPLESS_MAIN(TestWildcard)
#include "tst_wildcard.moc"
