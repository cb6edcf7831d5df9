// SPDX-License-Identifier: GPL-3.0-or-later
// Every control of the forms where the form is designed to have it.

#include "actions/TCOPY_ACTION_DLG.h"
#include "actions/TDEL_ACTION_DLG.h"
#include "app/TCOPY_MAIN.h"
#include "config/TLAN_SEL_FORM.h"
#include "lang/TextCatalogue.h"
#include "support/ScriptedModal.h"
#include "support/TestRoom.h"

#include <QTest>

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

} // namespace

class TestFormLayouts : public QObject {
    Q_OBJECT
private slots:
    void controlsWhereDesigned_data();
    void controlsWhereDesigned();
};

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

QTEST_MAIN(TestFormLayouts)
#include "tst_form_layouts.moc"
