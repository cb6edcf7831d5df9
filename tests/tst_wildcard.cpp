// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Wildcard.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Tests platform::matchesWildcard, which compares a file mask with one name, ignoring letter case.
// One table runs each mask over a fixed set of names and compares everything found; the other
// tests single pairs for edge cases that the set does not hold. A last test uses long names and
// many stars to bound the running time. The rules follow the Windows habits for dots and question
// marks, so a mask such as "*.*" also finds names without a dot.
class TestWildcard : public QObject {
    Q_OBJECT

private slots:
    void findsAmongNames_data();
    void findsAmongNames();
    void matches_data();
    void matches();
    void manyStarsDoNotBacktrackForever();
};

namespace {

// A room's names that tell the rules apart: with and without an extension, extensions of
// one, two and three letters, more than one dot, and stems of every length around "PC??".
const QStringList kNames{
    u"PC"_s,     u"PC1"_s,     u"PC12"_s,   u"PC123"_s,  u"pc7"_s,
    u"PC1.txt"_s, u"PC1.alt"_s, u"a.b"_s,    u"a.bc"_s,   u"a.b.c"_s,
    u"readme"_s, u"readme.txt"_s, u"x.do"_s, u"x.doc"_s,  u"x.docx"_s,
};

// The expected result for "*.". It has to keep the order of kNames, because the matches are
// collected in that order and compared as a list.
const QStringList kWithoutDot{u"PC"_s, u"PC1"_s, u"PC12"_s, u"PC123"_s, u"pc7"_s, u"readme"_s};

} // namespace

void TestWildcard::findsAmongNames_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QStringList>("found");

    QTest::newRow("star: every name") << "*" << kNames;
    QTest::newRow("star dot star: every name, without a dot too") << "*.*" << kNames;
    QTest::newRow("star dot star dot star: every name") << "*.*.*" << kNames;
    // A question mark may stand for nothing at the end of a name, so "PC" fits as well as "PC12".
    // "PC123" has one character too many.
    QTest::newRow("two question marks: up to two characters")
        << "PC??" << QStringList{"PC", "PC1", "PC12", "pc7"};
    // The same holds in front of a dot: in "PC1.txt" the first question mark takes the 1 and the
    // second takes nothing.
    QTest::newRow("question marks before a dot") << "PC??.txt" << QStringList{"PC1.txt"};
    QTest::newRow("question mark ends the extension") << "*.do?" << QStringList{"x.do", "x.doc"};
    QTest::newRow("dot star also matches the end") << "readme.*" << QStringList{"readme", "readme.txt"};
    QTest::newRow("question mark, dot star")
        << "PC?.*" << QStringList{"PC", "PC1", "pc7", "PC1.txt", "PC1.alt"};
    // Here the final dot has a meaning: the name must have no extension. If it were dropped as in
    // "readme." below, the mask would become "*" and find every name.
    QTest::newRow("star dot: names without an extension") << "*." << kWithoutDot;
    QTest::newRow("stem star dot") << "PC*." << QStringList{"PC", "PC1", "PC12", "PC123", "pc7"};
    // In "a.b.c" the star takes "a.b" and the question mark the "c". "a.bc" is out, because one
    // question mark cannot cover two characters.
    QTest::newRow("star dot question mark: extension of one character or none")
        << "*.?" << QStringList{"PC", "PC1", "PC12", "PC123", "pc7", "a.b", "a.b.c", "readme"};
    QTest::newRow("trailing dot dropped") << "readme." << QStringList{"readme"};
    QTest::newRow("trailing dots dropped") << "readme..." << QStringList{"readme"};
    QTest::newRow("trailing blank dropped") << "readme.txt " << QStringList{"readme.txt"};
    QTest::newRow("trailing dot and blank dropped") << "PC1. " << QStringList{"PC1"};
    // Windows' own file search also looks at 8.3 short names, through which "*.doc" can find
    // "x.docx". Here only the given name counts.
    QTest::newRow("no short-name match") << "*.doc" << QStringList{"x.doc"};
    QTest::newRow("letter case ignored") << "PC1.TXT" << QStringList{"PC1.txt"};
}

void TestWildcard::findsAmongNames()
{
    QFETCH(QString, mask);
    QFETCH(QStringList, found);
    QStringList matched;
    for (const QString &name : kNames) {
        if (platform::matchesWildcard(mask, name))
            matched.append(name);
    }
    QCOMPARE(matched, found);
}

void TestWildcard::matches_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("expected");

    QTest::newRow("exact name") << "report.txt" << "report.txt" << true;
    QTest::newRow("different name") << "report.txt" << "rapport.txt" << false;
    QTest::newRow("umlaut case ignored") << "ÄRGER.TXT" << "ärger.txt" << true;

    QTest::newRow("star alone: dot entry") << "*" << ".." << true;
    QTest::newRow("star alone: empty name") << "*" << "" << true;
    QTest::newRow("star runs over dots") << "a*z" << "a.b.c.z" << true;
    QTest::newRow("star dot star: dot") << "*.*" << "." << true;
    QTest::newRow("star dot star: dot dot") << "*.*" << ".." << true;
    QTest::newRow("star dot star: name ending in a dot") << "*.*" << "odd." << true;
    QTest::newRow("star dot: not a name ending in a dot") << "*." << "odd." << false;
    QTest::newRow("star before dot takes inner dots") << "*.txt" << "a.b.txt" << true;
    // The star could stop at the first dot, but then ".c" is left over; a match must use up the
    // whole name.
    QTest::newRow("star before dot: not the last dot") << "*.b" << "a.b.c" << false;
    QTest::newRow("trailing dot star: not another stem") << "readme.*" << "readmes" << false;
    // Dot star may stand for nothing only where the name ends. After the "a" there is still a "b",
    // so a real dot is required.
    QTest::newRow("inner dot star: a dot or the end only") << "a.*b" << "ab" << false;
    QTest::newRow("inner dot star: with the dot") << "a.*b" << "a.xb" << true;

    // Dropping trailing dots must not use up the whole pattern: an empty pattern matches only an
    // empty name, and "." would no longer match itself. The blank pattern below is kept for the
    // same reason.
    QTest::newRow("dot pattern names dot") << "." << "." << true;
    QTest::newRow("dot dot pattern names dot dot") << ".." << ".." << true;
    QTest::newRow("dot pattern not dot dot") << "." << ".." << false;
    QTest::newRow("blank pattern kept") << " " << " " << true;

    QTest::newRow("question mark never takes a dot") << "a?b" << "a.b" << false;
    QTest::newRow("question mark: nothing at a dot") << "a?.b" << "a.b" << true;
    QTest::newRow("question mark: one before a dot") << "a?.b" << "ax.b" << true;
    QTest::newRow("question mark: not two before a dot") << "a?.b" << "axy.b" << false;
    QTest::newRow("question marks: nothing at the start of a dot name") << "?.de" << ".de" << true;
    QTest::newRow("star and question marks") << "*?.??" << "x.de" << true;
    // U+1F600 takes two UTF-16 units in a QString, yet one question mark has to cover both.
    QTest::newRow("question mark: one non-BMP character") << "x?y" << "x\U0001F600y" << true;
    QTest::newRow("question mark: one lone surrogate") << "x?y" << u"x"_s + QChar(0xDC80) + u"y"_s << true;
    QTest::newRow("lone surrogate matches itself only") << QString(QChar(0xDC80)) << QString(QChar(0xDC81)) << false;
    // Turkish dotted and dotless i are letters of their own: changing the case of U+0130
    // gives "i" plus a combining dot, and of U+0131 gives "I", neither the same letter.
    QTest::newRow("question mark: capital I with dot above") << "?" << "\u0130" << true;
    QTest::newRow("capital I with dot above is not i") << "\u0130" << "i" << false;
    QTest::newRow("dotless i is not I") << "M\u0131*" << "MI." << false;
    // The star takes the dot and the question mark then stands for nothing at the end of the name.
    QTest::newRow("dotless i matches itself") << "M\u0131*?" << "M\u0131." << true;

    // The characters Windows rewrites a mask into are ordinary ones here.
    QTest::newRow("less-than is ordinary") << "a<" << "a<" << true;
    QTest::newRow("less-than is no star") << "a<" << "abc" << false;
    QTest::newRow("greater-than is no question mark") << "a>" << "a" << false;
    QTest::newRow("quote is no dot") << "a\"" << "a" << false;
    QTest::newRow("quote is ordinary") << "*\"" << "say\"" << true;

    QTest::newRow("empty pattern, empty name") << "" << "" << true;
    QTest::newRow("empty pattern, a name") << "" << "a" << false;
    QTest::newRow("name empty, literal pattern") << "a" << "" << false;

    QTest::newRow("several stars") << "*a*b*c*" << "xxaxxbxxcxx" << true;
    QTest::newRow("several stars, wrong order") << "*a*b*c*" << "xxcxxbxxaxx" << false;
    // With the star empty, "a" fits but "b" meets the second "a". The matcher has to go back, let
    // the star take one character and then match "ab".
    QTest::newRow("star must retry later") << "*ab" << "aab" << true;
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
    // The name holds no "b", so the match must fail, but only after the stars could have shared
    // out 5000 letters in a vast number of ways.
    QVERIFY(!platform::matchesWildcard(u"*a*a*a*a*a*a*a*a*b", name));
    QVERIFY(platform::matchesWildcard(u"*a*a*a*a*a*a*a*a*", name));
    // Repeats this with question marks and a dot: the part before the dot fits in many ways, and
    // the mismatch of ".b" and ".c" shows only at the end.
    QVERIFY(!platform::matchesWildcard(u"*?*?*?*?*?*?*?*?*.b", name + u".c"_s));
}

QTEST_APPLESS_MAIN(TestWildcard)
#include "tst_wildcard.moc"
