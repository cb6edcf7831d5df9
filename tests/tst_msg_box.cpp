// SPDX-License-Identifier: GPL-3.0-or-later
// The real message box, offscreen: its title, text, buttons and answers.

#include "util/MSG_BOX.h"

#include <QAccessible>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

class TestMsgBox : public QObject {
    Q_OBJECT
private slots:
    void answers_data();
    void answers();
    void showsTextAndTitle();
    void asksWithTheOrdinaryPointerDuringAWait();

private:
    // Runs `act` on the message box once it is shown.
    static void whenShown(std::function<void(QMessageBox &)> act);
};

void TestMsgBox::whenShown(std::function<void(QMessageBox &)> act)
{
    QTimer::singleShot(0, [act] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        act(*box);
    });
}

void TestMsgBox::answers_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("key"); // 0: the title bar's close box
    QTest::addColumn<int>("expected");
    QTest::addColumn<int>("buttonCount");
    QTest::newRow("OK alone, Enter") << MB_OK << int(Qt::Key_Return) << IDOK << 1;
    QTest::newRow("OK alone, Escape") << MB_OK << int(Qt::Key_Escape) << IDOK << 1;
    QTest::newRow("OK and Cancel, Enter") << MB_OKCANCEL << int(Qt::Key_Return) << IDOK << 2;
    QTest::newRow("OK and Cancel, Escape") << MB_OKCANCEL << int(Qt::Key_Escape) << IDCANCEL << 2;
    // The close box answers as Escape does.
    QTest::newRow("OK alone, close box") << MB_OK << 0 << IDOK << 1;
    QTest::newRow("OK and Cancel, close box") << MB_OKCANCEL << 0 << IDCANCEL << 2;
}

void TestMsgBox::answers()
{
    QFETCH(int, flags);
    QFETCH(int, key);
    QFETCH(int, expected);
    QFETCH(int, buttonCount);
    int buttonsSeen = 0;
    QString announced;
    whenShown([&](QMessageBox &box) {
        buttonsSeen = int(box.buttons().size());
        announced = QAccessible::queryAccessibleInterface(&box)->text(QAccessible::Name);
        if (key == 0)
            box.close();
        else
            QTest::keyClick(&box, Qt::Key(key));
    });
    QCOMPARE(MSG_BOX(QStringLiteral("Frage"), QStringLiteral("TRELVIX"), flags), expected);
    QCOMPARE(buttonsSeen, buttonCount);
    // A screen reader announces the box by its title.
    QCOMPARE(announced, QStringLiteral("TRELVIX"));
}

void TestMsgBox::showsTextAndTitle()
{
    const QString longFolder = QString(400, u'x');
    QString title = QStringLiteral("unset");
    QString text;
    QString announced;
    whenShown([&](QMessageBox &box) {
        title = box.windowTitle();
        text = box.text();
        announced = QAccessible::queryAccessibleInterface(&box)->text(QAccessible::Name);
        box.button(QMessageBox::Cancel)->click();
    });
    QCOMPARE(MSG_BOX(QStringLiteral("Fehler beim Zugriff auf\r") + longFolder, QString(), MB_OKCANCEL), IDCANCEL);
    // An empty caption is a blank title bar, not the program's name the window system
    // puts into an empty title.
    QCOMPARE(title, QStringLiteral(" "));
    // A screen reader announces such a box by what it says, not by the blank.
    QCOMPARE(announced, text);
    // No cut at 255 characters: the whole folder name is shown, on its own line.
    QCOMPARE(text, QStringLiteral("Fehler beim Zugriff auf\n") + longFolder);
}

void TestMsgBox::asksWithTheOrdinaryPointerDuringAWait()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Qt::CursorShape whileAsking = Qt::WaitCursor;
    whenShown([&](QMessageBox &box) {
        whileAsking = QApplication::overrideCursor()->shape();
        box.button(QMessageBox::Ok)->click();
    });
    MSG_BOX(QStringLiteral("a.txt  ->  /srv/room/PC01"), QStringLiteral("Fehler beim Kopieren"), MB_OKCANCEL);
    const Qt::CursorShape afterwards = QApplication::overrideCursor()->shape();
    QApplication::restoreOverrideCursor();
    QCOMPARE(whileAsking, Qt::ArrowCursor);
    QCOMPARE(afterwards, Qt::WaitCursor);
}

QTEST_MAIN(TestMsgBox)
#include "tst_msg_box.moc"
