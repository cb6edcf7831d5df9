// SPDX-License-Identifier: GPL-3.0-or-later
// The delete-confirmation dialog offscreen: its look and captions, the keys that answer
// it, and a fresh dialog with the box checked for every question.

#include "actions/TDEL_ACTION_DLG.h"
#include "lang/TextCatalogue.h"
#include "lang/REGISTER_PROGRAM_TEXTS.h"
#include "support/ScriptedModal.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

// Puts the delete question through ASK_DELETE_MODE and checks both the dialog it shows and the
// number it returns: 0 for Nein, 1 for Ja with the box cleared, 2 for Ja with the box checked.
// Some tests answer through a ScriptedModal step that is handed the shown dialog; others run the
// real modal loop and act from a timer queued before the blocking call. Both ways rely on the
// texts that initTestCase registers once, before the first test.
class TestDeleteDialog : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void looksAsDesigned();
    void keysAnswer_data();
    void keysAnswer();
    void freshDialogWithTheBoxCheckedEachTime();
    void opensOverTheActiveWindow();
    void longPatternWrapsAtSeparators_data();
    void longPatternWrapsAtSeparators();
};

void TestDeleteDialog::initTestCase()
{
    TEXT_LIST.clear();
    REGISTER_BASE_TEXTS();
    REGISTER_PROGRAM_TEXTS();
}

namespace {

// A failing QCOMPARE or QVERIFY returns from this helper only, so the calling step still goes on
// to answer the dialog.
void checkLooksAsDesigned(const TDEL_ACTION_DLG &dialog)
{
    // The label shows the question, an empty line and the pattern in brackets.
    const QStringList lines = dialog.LAB_DEL->text().split(u'\n');
    // Splitting at each line feed keeps the empty line as an entry, so a short pattern gives
    // exactly three entries.
    QCOMPARE(lines, (QStringList{GET_TEXT(1400), QString(), QStringLiteral("(/srv/room/*.*)")}));
    QCOMPARE(dialog.CB_DEL_SUBDIR->text(), QStringLiteral("Auch die &Unterverzeichnisse sollen gelöscht werden"));
    QVERIFY(dialog.CB_DEL_SUBDIR->isChecked());
    QCOMPARE(dialog.BTN_JA->text(), QStringLiteral("&Ja"));
    QCOMPARE(dialog.BTN_NEIN->text(), QStringLiteral("&Nein"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral(" "));

    const Qt::WindowFlags flags = dialog.windowFlags();
    QVERIFY(flags & Qt::CustomizeWindowHint);
    QVERIFY(!(flags & (Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint)));
    QCOMPARE(dialog.pos(), QPoint(223, 191));
    // Minimum and maximum are the same size, which is what keeps the user from resizing the
    // dialog.
    QCOMPARE(dialog.minimumSize(), QSize(586, 188));
    QCOMPARE(dialog.maximumSize(), QSize(586, 188));
    QCOMPARE(dialog.font().pixelSize(), 11);

    QVERIFY(dialog.LAB_DEL->font().bold());
    QCOMPARE(dialog.LAB_DEL->alignment(), Qt::AlignCenter);
    QVERIFY(!dialog.LAB_DEL->wordWrap());
    QVERIFY(dialog.BTN_JA->isDefault());
    QVERIFY(!dialog.BTN_NEIN->isDefault());

    // The key rows in keysAnswer_data count on this order: from the box, one Tab reaches Nein and
    // two reach Ja.
    QCOMPARE(dialog.focusWidget(), dialog.CB_DEL_SUBDIR);
    QCOMPARE(dialog.CB_DEL_SUBDIR->nextInFocusChain(), dialog.BTN_NEIN);
    QCOMPARE(dialog.BTN_NEIN->nextInFocusChain(), dialog.BTN_JA);
    // Screen readers and tests find the controls by their names.
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("LAB_DEL")), dialog.LAB_DEL);
    QCOMPARE(dialog.findChild<QCheckBox *>(QStringLiteral("CB_DEL_SUBDIR")), dialog.CB_DEL_SUBDIR);
    QCOMPARE(dialog.findChild<QPushButton *>(QStringLiteral("BTN_NEIN")), dialog.BTN_NEIN);
    QCOMPARE(dialog.findChild<QPushButton *>(QStringLiteral("BTN_JA")), dialog.BTN_JA);
}

} // namespace

void TestDeleteDialog::looksAsDesigned()
{
    ScriptedModal modal;
    // The step's return value is the answer, here Nein, so ASK_DELETE_MODE must give 0 even though
    // the box is still checked.
    modal.dialogSteps.append([](QDialog &shown) {
        checkLooksAsDesigned(dynamic_cast<TDEL_ACTION_DLG &>(shown));
        return actions::kModalResultNo;
    });
    QCOMPARE(ASK_DELETE_MODE(QStringLiteral("/srv/room/*.*")), 0);
    QCOMPARE(modal.dialogsShown, 1);
}

// The real dialog with the real modal loop: keys go to the control that has the focus.
void TestDeleteDialog::keysAnswer_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<bool>("stillOpen"); // then Nein is clicked to end it
    QTest::addColumn<int>("mode");

    // The focus starts on the box, which does not take Enter, so the key falls to the default
    // button Ja; the box is untouched and the mode is 2.
    QTest::newRow("Enter: Ja with subfolders") << QList<int>{Qt::Key_Return} << false << 2;
    QTest::newRow("Space clears the box, Enter: Ja without") << QList<int>{Qt::Key_Space, Qt::Key_Return} << false << 1;
    // A focused button takes Enter before the default button does, so this must end as Nein
    // although Ja is the default.
    QTest::newRow("Enter on the focused Nein") << QList<int>{Qt::Key_Tab, Qt::Key_Return} << false << 0;
    QTest::newRow("Tab twice, Space on Ja") << QList<int>{Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Space} << false << 2;
    // Mode 0 alone could not tell an ignored Escape from one that answered Nein; the stillOpen
    // column makes the difference.
    QTest::newRow("Escape does nothing") << QList<int>{Qt::Key_Escape} << true << 0;
    QTest::newRow("Escape on Nein does nothing") << QList<int>{Qt::Key_Tab, Qt::Key_Escape} << true << 0;
}

void TestDeleteDialog::keysAnswer()
{
    QFETCH(QList<int>, keys);
    QFETCH(bool, stillOpen);
    QFETCH(int, mode);

    bool wasStillOpen = false;
    // Queued before the question is asked, because ASK_DELETE_MODE blocks; the timer fires inside
    // the dialog's own event loop. The captured locals stay alive since this method is still
    // waiting in that call.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<TDEL_ACTION_DLG *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        // The focus widget is fetched again for each key, because a Tab moves the focus for the
        // key after it.
        for (const int key : keys)
            QTest::keyClick(dialog->focusWidget(), Qt::Key(key));
        wasStillOpen = dialog->isVisible();
        if (wasStillOpen)
            dialog->BTN_NEIN->click();
    });
    QCOMPARE(ASK_DELETE_MODE(QStringLiteral("/srv/room/*.*")), mode);
    QCOMPARE(wasStillOpen, stillOpen);
}

void TestDeleteDialog::freshDialogWithTheBoxCheckedEachTime()
{
    ScriptedModal modal;
    QList<bool> checkedWhenShown;
    const auto answerYesWithoutSubfolders = [&](QDialog &shown) {
        auto &dialog = dynamic_cast<TDEL_ACTION_DLG &>(shown);
        // Read before the box is cleared, so the second entry shows whether the first question's
        // change was carried over.
        checkedWhenShown.append(dialog.CB_DEL_SUBDIR->isChecked());
        dialog.CB_DEL_SUBDIR->setChecked(false);
        return actions::kModalResultYes;
    };
    modal.dialogSteps = {answerYesWithoutSubfolders, answerYesWithoutSubfolders};
    QCOMPARE(ASK_DELETE_MODE(QStringLiteral("a")), 1);
    QCOMPARE(ASK_DELETE_MODE(QStringLiteral("b")), 1);
    QCOMPARE(checkedWhenShown, (QList<bool>{true, true}));
    // The dialogs must be destroyed, not just hidden: a hidden one would still be counted among
    // the top-level widgets.
    QCOMPARE(QApplication::topLevelWidgets().size(), 0);
}

// On a screen where the designed place lies off the window that asks, the question opens
// centred on that window and belongs to it.
void TestDeleteDialog::opensOverTheActiveWindow()
{
    // ASK_DELETE_MODE is given no parent, so the owner has to be the active window before the
    // question is asked.
    QWidget owner;
    owner.setGeometry(150, 200, 500, 350);
    owner.show();
    owner.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&owner));

    QPoint centre;
    const QWindow *ownerSeen = nullptr;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<TDEL_ACTION_DLG *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        centre = dialog->frameGeometry().center();
        ownerSeen = dialog->windowHandle()->transientParent();
        dialog->BTN_NEIN->click();
    });
    QCOMPARE(ASK_DELETE_MODE(QStringLiteral("/srv/room/*.*")), 0);
    // Without a frame the owner's centre is (399, 374), while the designed place would put the
    // dialog's centre at (515, 284), so the two cannot be confused.
    QCOMPARE(centre, owner.frameGeometry().center());
    QCOMPARE(ownerSeen, owner.windowHandle());
}

void TestDeleteDialog::longPatternWrapsAtSeparators_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("everyBreakAfterASeparator");
    QTest::newRow("deep root") << QStringLiteral("/srv/schule/gebaeude-nord/raeume/raum-204-informatik-und-medien/"
                                                 "schuelerarbeitsplaetze/klasse-10b-gruppe-2/PC??")
                               << true;
    // The 150 letters hold no separator, so a line has to end inside the name and the separator
    // check is off.
    QTest::newRow("folder name wider than the label")
        << QStringLiteral("/srv/") + QString(150, u'x') + QStringLiteral("/PC??") << false;
}

namespace {

// The pattern is not cut off: it is broken after path separators (or, for a part too wide
// alone, where it must be), every line fits, the lines give the whole pattern back, and
// the controls below make room.
void checkPatternShownWhole(const TDEL_ACTION_DLG &dialog, const QString &pattern, bool everyBreakAfterASeparator)
{
    const QStringList lines = dialog.LAB_DEL->text().split(u'\n');
    QCOMPARE(lines.mid(0, 2), (QStringList{GET_TEXT(1400), QString()}));
    const QStringList patternLines = lines.mid(2);
    QVERIFY(patternLines.size() > 1);
    // Joining with nothing between proves that the breaks neither drop nor add a character.
    QCOMPARE(patternLines.join(QString()), u'(' + pattern + u')');
    if (everyBreakAfterASeparator) {
        // The last line is left out because it ends with the closing bracket.
        for (const QString &line : patternLines.first(patternLines.size() - 1))
            QVERIFY2(line.endsWith(u'/'), qPrintable(line));
    }
    // Measured with the label's own font, since bold text runs wider than the dialog's normal
    // font.
    const QFontMetrics metrics(dialog.LAB_DEL->font());
    for (const QString &line : lines)
        QVERIFY2(metrics.horizontalAdvance(line) <= dialog.LAB_DEL->width(), qPrintable(line));
    QVERIFY(dialog.LAB_DEL->height() >= dialog.LAB_DEL->sizeHint().height());
    QVERIFY(dialog.LAB_DEL->geometry().bottom() < dialog.CB_DEL_SUBDIR->y());
    // Differences from the designed layout: 40 pixels from box to buttons and 44 from buttons to
    // the lower edge. They must hold however far the label pushes the controls down.
    QCOMPARE(dialog.BTN_JA->y() - dialog.CB_DEL_SUBDIR->y(), 144 - 104);
    QCOMPARE(dialog.height() - dialog.BTN_JA->y(), 188 - 144);
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
}

} // namespace

void TestDeleteDialog::longPatternWrapsAtSeparators()
{
    QFETCH(QString, pattern);
    QFETCH(bool, everyBreakAfterASeparator);
    ScriptedModal modal;
    modal.dialogSteps.append([&](QDialog &shown) {
        checkPatternShownWhole(dynamic_cast<TDEL_ACTION_DLG &>(shown), pattern, everyBreakAfterASeparator);
        return actions::kModalResultNo;
    });
    QCOMPARE(ASK_DELETE_MODE(pattern), 0);
    QCOMPARE(modal.dialogsShown, 1);
}

QTEST_MAIN(TestDeleteDialog)
#include "tst_delete_dialog.moc"
