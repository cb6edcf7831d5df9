// SPDX-License-Identifier: GPL-3.0-or-later
// The toolkit's own buttons in the desktop's language.

#include "toolkit/ToolkitTranslations.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

class TestToolkitTranslations : public QObject {
    Q_OBJECT
private slots:
    void buttonsFollowTheLanguage();
};

// One sequence, because an installed translation stays for the rest of the process.
void TestToolkitTranslations::buttonsFollowTheLanguage()
{
    QVERIFY(!toolkit::installToolkitTranslations(QLocale(QLocale::Zulu)));
    QCOMPARE(QDialogButtonBox(QDialogButtonBox::Cancel).button(QDialogButtonBox::Cancel)->text(), u"Cancel"_s);

    QVERIFY(toolkit::installToolkitTranslations(QLocale(QLocale::German, QLocale::Germany)));
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Save);
    QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), u"Abbrechen"_s);
    QCOMPARE(buttons.button(QDialogButtonBox::Save)->text(), u"Speichern"_s);
}

QTEST_MAIN(TestToolkitTranslations)
#include "tst_toolkit_translations.moc"
