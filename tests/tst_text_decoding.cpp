// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/TextDecoding.h"

#include <QTest>

using platform::TextEncoding;

// Checks how the bytes of a text file become a string: each row names the encoding to be detected
// and the text to be decoded from the same bytes. Bytes that form valid UTF-8 count as UTF-8;
// otherwise the whole content is read as Windows-1252.
Q_DECLARE_METATYPE(platform::TextEncoding)

class TestTextDecoding : public QObject {
    Q_OBJECT

private slots:
    void decodesFile_data();
    void decodesFile();
};

void TestTextDecoding::decodesFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<QString>("text");

    QTest::newRow("ASCII") << QByteArray("1=Ja") << TextEncoding::Utf8 << "1=Ja";
    QTest::newRow("UTF-8") << QByteArray("M\xC3\xA4rz") << TextEncoding::Utf8 << QString::fromUtf8("März");
    QTest::newRow("UTF-8, mark skipped")
        << QByteArray("\xEF\xBB\xBFM\xC3\xA4rz") << TextEncoding::Utf8 << QString::fromUtf8("März");
    QTest::newRow("Windows-1252") << QByteArray("M\xE4rz") << TextEncoding::Windows1252 << QString::fromUtf8("März");
    QTest::newRow("Windows-1252 euro sign")
        << QByteArray("5 \x80") << TextEncoding::Windows1252 << QString::fromUtf8("5 €");
    // The mark alone does not decide: E4 followed by "r" is not valid UTF-8. The mark is still
    // left out of the text.
    QTest::newRow("mark before bytes that are not UTF-8")
        << QByteArray("\xEF\xBB\xBFM\xE4rz") << TextEncoding::Windows1252 << QString::fromUtf8("März");
    QTest::newRow("sequence cut off at the end")
        << QByteArray("ab\xC3") << TextEncoding::Windows1252 << QString::fromUtf8("abÃ");
    // These bytes would encode U+D800, which UTF-8 forbids, so each byte becomes a Windows-1252
    // character of its own.
    QTest::newRow("encoded surrogate is not UTF-8")
        << QByteArray("\xED\xA0\x80") << TextEncoding::Windows1252 << QString::fromUtf8("í\u00A0€");
}

void TestTextDecoding::decodesFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(TextEncoding, encoding);
    QFETCH(QString, text);
    QCOMPARE(platform::detectEncoding(bytes), encoding);
    QCOMPARE(platform::decodeFile(bytes), text);
}

QTEST_APPLESS_MAIN(TestTextDecoding)
#include "tst_text_decoding.moc"
