// SPDX-License-Identifier: GPL-3.0-or-later
// Every control of the forms where the form is designed to have it, named for screen
// readers, and every window showing where the keyboard is from the moment it opens, in
// colours that can be told apart.

#include "actions/TCOPY_ACTION_DLG.h"
#include "actions/TDEL_ACTION_DLG.h"
#include "app/TCOPY_MAIN.h"
#include "config/TLAN_SEL_FORM.h"
#include "lang/REGISTER_PROGRAM_TEXTS.h"
#include "lang/TextCatalogue.h"
#include "support/BuildFolders.h"
#include "support/ScriptedModal.h"
#include "support/TestRoom.h"
#include "toolkit/ClassicLook.h"

#include <QAccessible>
#include <QApplication>
#include <QProcess>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace {

// The form with that object name as the program shows it: the main window after start-up,
// the delete dialog with a question that needs no more room than designed.
std::unique_ptr<QWidget> makeForm(const QString &name)
{
    if (name == u"COPY_MAIN")
        return std::make_unique<TCOPY_MAIN>();
    if (name == u"DEL_ACTION_DLG") {
        auto dialog = std::make_unique<TDEL_ACTION_DLG>();
        dialog->showQuestion(GET_TEXT(1400), QStringLiteral("/srv/room/*.*"));
        return dialog;
    }
    if (name == u"COPY_ACTION_DLG")
        return std::make_unique<TCOPY_ACTION_DLG>();
    if (name == u"LAN_SEL_FORM")
        return std::make_unique<TLAN_SEL_FORM>();
    return nullptr;
}

bool openAndActive(QWidget &window)
{
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

// Opens the window with that object name as the program opens it (the language window
// at start-up, the dialogs from the main window's buttons) and runs `look` on it while it
// is open and active. Returns how often `look` ran.
int whileOpen(const QString &form, TestRoom &room, ScriptedModal &modal, const std::function<void(QWidget &)> &look)
{
    int looked = 0;
    const auto inspect = [&](QDialog &dialog) {
        if (openAndActive(dialog)) {
            look(dialog);
            ++looked;
        }
        return int(QDialog::Rejected);
    };
    if (form == u"LAN_SEL_FORM") {
        room.writeFile(QStringLiteral("program/ENGLISH.MSG"), "0=ENGLISH\n");
        modal.dialogSteps << inspect;
        TCOPY_MAIN main;
        return looked;
    }
    TCOPY_MAIN main;
    if (form == u"COPY_MAIN") {
        if (openAndActive(main)) {
            look(main);
            ++looked;
        }
        return looked;
    }
    openAndActive(main);
    if (form == u"COPY_ACTION_DLG")
        modal.dialogSteps << [](QDialog &) { return int(QDialog::Rejected); }; // no clearing first
    modal.dialogSteps << inspect;
    (form == u"DEL_ACTION_DLG" ? main.BTN_DEL : main.BTN_COPY)->click();
    return looked;
}

// What a screen reader is told of a control, as the captions show it.
QString shownCaption(int number) { return GET_TEXT(number).remove(u'&'); }

// The relative luminance of a colour and the contrast of two, as the accessibility
// guidelines for the web define them.
double luminance(const QColor &colour)
{
    const auto linear = [](double value) {
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

double contrast(const QColor &a, const QColor &b)
{
    const double lighter = std::max(luminance(a), luminance(b));
    const double darker = std::min(luminance(a), luminance(b));
    return (lighter + 0.05) / (darker + 0.05);
}

} // namespace

class TestFormLayouts : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void controlsWhereDesigned_data();
    void controlsWhereDesigned();
    void namedForScreenReaders_data();
    void namedForScreenReaders();
    void announcedThroughAtSpi_data() { namedForScreenReaders_data(); }
    void announcedThroughAtSpi();
    void focusMarkedWhenOpened_data();
    void focusMarkedWhenOpened();
    void coloursStandOut_data();
    void coloursStandOut();
};

// The windows look as in the program.
void TestFormLayouts::initTestCase() { toolkit::applyClassicLook(); }

void TestFormLayouts::controlsWhereDesigned_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QRect>("geometry"); // in the control's parent

    const auto row = [](const char *form, const char *control, QRect geometry) {
        QTest::addRow("%s.%s", form, control) << QString::fromLatin1(form) << QString::fromLatin1(control)
                                              << geometry;
    };
    row("COPY_MAIN", "LAB_ACTION", {80, 40, 409, 25});
    row("COPY_MAIN", "GroupBox1", {8, 72, 553, 273});
    row("COPY_MAIN", "BTN_COPY", {10, 24, 535, 41}); // in GroupBox1, as the next three
    row("COPY_MAIN", "BTN_DEL", {10, 88, 535, 41});
    row("COPY_MAIN", "BTN_EINSAMMELN", {10, 152, 535, 41});
    row("COPY_MAIN", "BTN_AUSTEILEN", {10, 216, 535, 41});
    row("COPY_MAIN", "BTN_EXIT", {432, 368, 120, 25});
    row("COPY_MAIN", "LAB_COPYRIGHT", {32, 376, 377, 25});

    row("DEL_ACTION_DLG", "LAB_DEL", {24, 32, 537, 49});
    row("DEL_ACTION_DLG", "CB_DEL_SUBDIR", {56, 104, 489, 17});
    row("DEL_ACTION_DLG", "BTN_NEIN", {360, 144, 75, 25});
    row("DEL_ACTION_DLG", "BTN_JA", {464, 144, 75, 25});

    row("COPY_ACTION_DLG", "TAB_SOURCES", {8, 16, 673, 372});
    row("COPY_ACTION_DLG", "BTN_SELNIX", {8, 416, 150, 25});
    row("COPY_ACTION_DLG", "BTN_SELALL", {168, 416, 150, 25});
    row("COPY_ACTION_DLG", "BTN_CANCEL", {368, 416, 150, 25});
    row("COPY_ACTION_DLG", "BTN_COPY", {528, 416, 150, 25});

    row("LAN_SEL_FORM", "LAN_SEL_BOX", {40, 16, 241, 21});
    row("LAN_SEL_FORM", "LAN_SEL_BTN", {232, 112, 75, 25});
}

void TestFormLayouts::controlsWhereDesigned()
{
    QFETCH(QString, form);
    QFETCH(QString, control);
    QFETCH(QRect, geometry);

    TestRoom room;
    ScriptedModal modal;
    room.writeStandardIni();
    const std::unique_ptr<QWidget> shown = makeForm(form);
    QVERIFY(shown);
    QCOMPARE(shown->objectName(), form);
    const auto *widget = shown->findChild<QWidget *>(control);
    QVERIFY2(widget, qPrintable(control));
    QCOMPARE(widget->geometry(), geometry);
}

void TestFormLayouts::namedForScreenReaders_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("control"); // an object name, or what has the focus
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("announced"); // the role's name over AT-SPI, as Orca says it

    REGISTER_BASE_TEXTS();
    REGISTER_PROGRAM_TEXTS();
    const QString focus = QStringLiteral("(focus)");
    // The names AT-SPI gives the roles, as its bridge in the toolkit maps them.
    const QHash<QAccessible::Role, QString> announced{
        {QAccessible::Window, QStringLiteral("frame")},         {QAccessible::Dialog, QStringLiteral("dialog")},
        {QAccessible::Button, QStringLiteral("push button")},   {QAccessible::StaticText, QStringLiteral("label")},
        {QAccessible::CheckBox, QStringLiteral("check box")},   {QAccessible::PageTab, QStringLiteral("page tab")},
        {QAccessible::List, QStringLiteral("list")},            {QAccessible::EditableText, QStringLiteral("text")},
        {QAccessible::ComboBox, QStringLiteral("combo box")}};
    const auto row = [&](const char *form, const QString &control, QAccessible::Role role, const QString &name) {
        QTest::addRow("%s.%s", form, qPrintable(control))
            << QString::fromLatin1(form) << control << int(role) << name << announced.value(role);
    };
    // Each window as a screen reader announces it: the main window a frame named by its
    // title, the dialogs with a blank caption named after what they are for.
    row("COPY_MAIN", QString(), QAccessible::Window, GET_TEXT(1500) + QStringLiteral(" v " TRELVIX_VERSION));
    row("COPY_MAIN", focus, QAccessible::Button, shownCaption(1205));
    row("COPY_MAIN", QStringLiteral("BTN_COPY"), QAccessible::Button, shownCaption(1201));
    row("COPY_MAIN", QStringLiteral("BTN_EINSAMMELN"), QAccessible::Button, shownCaption(1203));
    row("COPY_MAIN", QStringLiteral("LAB_ACTION"), QAccessible::StaticText, shownCaption(1401));

    row("DEL_ACTION_DLG", QString(), QAccessible::Dialog, shownCaption(1202));
    row("DEL_ACTION_DLG", focus, QAccessible::CheckBox, shownCaption(1100));
    row("DEL_ACTION_DLG", QStringLiteral("BTN_JA"), QAccessible::Button, shownCaption(3));
    row("DEL_ACTION_DLG", QStringLiteral("BTN_NEIN"), QAccessible::Button, shownCaption(4));

    // The tab bar has the focus on its selected tab, the teacher's own folder.
    row("COPY_ACTION_DLG", QString(), QAccessible::Dialog, shownCaption(1201));
    row("COPY_ACTION_DLG", focus, QAccessible::PageTab, shownCaption(1151));
    row("COPY_ACTION_DLG", QStringLiteral("SOURCE_DIRLIST"), QAccessible::List, shownCaption(1209));
    row("COPY_ACTION_DLG", QStringLiteral("SOURCE_FILELIST"), QAccessible::List, shownCaption(1210));
    row("COPY_ACTION_DLG", QStringLiteral("BTN_COPY"), QAccessible::Button, shownCaption(1208));

    // The drop-down's field takes the focus; the window has no label to name it.
    row("LAN_SEL_FORM", QString(), QAccessible::Dialog, QStringLiteral("Tarnivo SETUP"));
    row("LAN_SEL_FORM", focus, QAccessible::EditableText, QStringLiteral("Sprache / Language"));
    row("LAN_SEL_FORM", QStringLiteral("LAN_SEL_BOX"), QAccessible::ComboBox, QStringLiteral("Sprache / Language"));
    row("LAN_SEL_FORM", QStringLiteral("LAN_SEL_BTN"), QAccessible::Button, QStringLiteral("Ok"));
}

void TestFormLayouts::namedForScreenReaders()
{
    QFETCH(QString, form);
    QFETCH(QString, control);
    QFETCH(int, role);
    QFETCH(QString, name);
    TestRoom room;
    ScriptedModal modal;
    room.writeStandardIni();

    int seenRole = -1;
    QString seenName = QStringLiteral("(nothing found)");
    bool seenFocused = false;
    const int looked = whileOpen(form, room, modal, [&](QWidget &window) {
        QAccessibleInterface *shown = nullptr;
        if (control == u"(focus)") {
            // Down to the innermost object that has the focus, as a screen reader follows it.
            shown = QAccessible::queryAccessibleInterface(&window);
            while (QAccessibleInterface *inner = shown ? shown->focusChild() : nullptr) {
                if (inner->object() == shown->object())
                    break;
                shown = inner;
            }
        } else {
            QWidget *widget = control.isEmpty() ? &window : window.findChild<QWidget *>(control);
            shown = widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
        }
        if (!shown)
            return;
        seenRole = int(shown->role());
        seenName = shown->text(QAccessible::Name);
        seenFocused = shown->state().focused;
    });
    QCOMPARE(looked, 1);
    QCOMPARE(seenName, name);
    QCOMPARE(seenRole, role);
    if (control == u"(focus)")
        QVERIFY(seenFocused);
}

// The same names and roles as a screen reader reads them from the accessibility bus, in
// the window that is active. Runs under tests/atspi/with-accessibility-bus (its own CTest
// entry); without the bus, or off X11, where the toolkit has no bridge to it, it skips.
void TestFormLayouts::announcedThroughAtSpi()
{
    QFETCH(QString, form);
    QFETCH(QString, control);
    QFETCH(QString, name);
    QFETCH(QString, announced);
    if (QGuiApplication::platformName() != u"xcb" || qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        QSKIP("no accessibility bus: run under tests/atspi/with-accessibility-bus");
    TestRoom room;
    ScriptedModal modal;
    room.writeStandardIni();

    QStringList lines;
    QString problem;
    const int looked = whileOpen(form, room, modal, [&](QWidget &) {
        // The toolkit answers the reader from this thread: the events go on meanwhile.
        QProcess reader;
        reader.start(QStringLiteral("/usr/bin/python3"), {sourceFile(QStringLiteral("tests/atspi/announced.py")),
                                                          QString::number(QCoreApplication::applicationPid())});
        QVERIFY(QTest::qWaitFor([&] { return reader.state() == QProcess::NotRunning; }, 60000));
        lines = QString::fromUtf8(reader.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        problem = QString::fromUtf8(reader.readAllStandardError());
    });
    if (problem.contains(u"No module named"))
        QSKIP("no AT-SPI reader (python3-pyatspi)");
    QCOMPARE(looked, 1);
    QVERIFY2(!lines.isEmpty(), qPrintable(problem));
    const QString heard = announced + u'\t' + name;
    const auto said = [&](const QString &line) { return line.section(u'\t', 0, 1) == heard; };
    if (control.isEmpty()) {
        QCOMPARE(lines.first().section(u'\t', 0, 1), heard);
    } else if (control == u"(focus)") {
        // The end of the way to the focus (a tab bar and its tab, a drop-down and its
        // field), as a screen reader follows it.
        const QStringList focused = lines.filter(QStringLiteral("\tfocused"));
        QVERIFY2(!focused.isEmpty(), qPrintable(lines.join(u'\n')));
        QVERIFY2(said(focused.last()), qPrintable(focused.join(u'\n')));
    } else {
        QVERIFY2(std::any_of(lines.begin(), lines.end(), said), qPrintable(lines.join(u'\n')));
    }
}

void TestFormLayouts::focusMarkedWhenOpened_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("focused"); // the control that has the focus
    // What the control is compared with: itself as it would look had the keyboard not been
    // used in its window yet, or, for an edit field, which shows its focus however it came
    // by it, itself without the focus.
    QTest::addColumn<bool>("withoutFocus");
    QTest::newRow("main window") << QStringLiteral("COPY_MAIN") << QStringLiteral("BTN_EXIT") << false;
    QTest::newRow("delete question") << QStringLiteral("DEL_ACTION_DLG") << QStringLiteral("CB_DEL_SUBDIR") << false;
    QTest::newRow("copy dialog") << QStringLiteral("COPY_ACTION_DLG") << QStringLiteral("TAB_SOURCES") << false;
    QTest::newRow("language window") << QStringLiteral("LAN_SEL_FORM") << QStringLiteral("LAN_SEL_BOX") << true;
}

// The control that has the focus when a window opens shows it at once, not only after
// the first Tab, and the default button's frame is no focus mark.
void TestFormLayouts::focusMarkedWhenOpened()
{
    QFETCH(QString, form);
    QFETCH(QString, focused);
    QFETCH(bool, withoutFocus);
    TestRoom room;
    ScriptedModal modal;
    room.writeStandardIni();

    QString focusedName;
    qsizetype markPixels = -1;
    const int looked = whileOpen(form, room, modal, [&](QWidget &window) {
        QWidget *focus = QApplication::focusWidget();
        if (!focus)
            return;
        // The tab control hands its focus to its tab bar.
        const QWidget *named = focus->objectName().isEmpty() ? focus->parentWidget() : focus;
        focusedName = named ? named->objectName() : QString();
        const QImage marked = focus->grab().toImage();
        window.setAttribute(Qt::WA_KeyboardFocusChange, false);
        if (withoutFocus)
            focus->clearFocus();
        const QImage unmarked = focus->grab().toImage();
        markPixels = 0;
        for (int y = 0; y < marked.height(); ++y)
            for (int x = 0; x < marked.width(); ++x)
                markPixels += marked.pixel(x, y) != unmarked.pixel(x, y);
    });
    QCOMPARE(looked, 1);
    QCOMPARE(focusedName, focused);
    // A mark round the control or its caption, not a pixel here and there.
    QVERIFY2(markPixels >= 40, qPrintable(QString::number(markPixels)));
}

void TestFormLayouts::coloursStandOut_data()
{
    QTest::addColumn<QColor>("foreground");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<double>("least");

    const QPalette palette = QApplication::palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        const char *window = group == QPalette::Active ? "active window" : "inactive window";
        const QColor selection = palette.color(group, QPalette::Highlight);
        // Text: 4.5:1.
        QTest::addRow("selected text, %s", window)
            << palette.color(group, QPalette::HighlightedText) << selection << 4.5;
        // Marks and the selection itself: 3:1 from what lies beside them.
        QTest::addRow("selection on the list, %s", window) << selection << palette.color(group, QPalette::Base) << 3.0;
        for (const QPalette::ColorRole ground : {QPalette::Window, QPalette::Button, QPalette::Base}) {
            const QColor background = palette.color(group, ground);
            QTest::addRow("focus mark on role %d, %s", int(ground), window)
                << toolkit::focusMarkColour(palette, background) << background << 3.0;
        }
        QTest::addRow("focus mark on a selected row, %s", window)
            << toolkit::focusMarkColour(palette, selection) << selection << 3.0;
    }
}

void TestFormLayouts::coloursStandOut()
{
    QFETCH(QColor, foreground);
    QFETCH(QColor, background);
    QFETCH(double, least);
    const double ratio = contrast(foreground, background);
    QVERIFY2(ratio >= least, qPrintable(QStringLiteral("%1 on %2: %3:1")
                                            .arg(foreground.name(), background.name())
                                            .arg(ratio, 0, 'f', 2)));
}

QTEST_MAIN(TestFormLayouts)
#include "tst_form_layouts.moc"
