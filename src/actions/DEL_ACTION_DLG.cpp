#include "actions/DEL_ACTION_DLG.h"

#include "lang/LANG95_U.h"
#include "platform/ClassicFont.h"
#include "platform/Modal.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {

// A button that ends the dialog with its modal result.
QPushButton *button(QDialog *dialog, const char *name, QRect geometry, int modalResult)
{
    auto *button = new QPushButton(QString::fromLatin1(name), dialog);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(geometry);
    QObject::connect(button, &QPushButton::clicked, dialog, [dialog, modalResult] { dialog->done(modalResult); });
    return button;
}

} // namespace

TDEL_ACTION_DLG::TDEL_ACTION_DLG(QWidget *parent)
    // A fixed frame with a title bar and nothing else: no system menu, no close box.
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("DEL_ACTION_DLG"));
    setWindowTitle(QStringLiteral(" "));
    setFont(platform::classicFont());
    move(223, 191);
    setFixedSize(586, 188);

    LAB_DEL = new QLabel(QStringLiteral("LAB_DEL"), this);
    LAB_DEL->setObjectName(QStringLiteral("LAB_DEL"));
    LAB_DEL->setGeometry(24, 32, 537, 49);
    LAB_DEL->setAlignment(Qt::AlignCenter);
    LAB_DEL->setTextFormat(Qt::PlainText);
    QFont bold = font();
    bold.setBold(true);
    LAB_DEL->setFont(bold);

    CB_DEL_SUBDIR = new QCheckBox(QStringLiteral("CB_DEL_SUBDIR"), this);
    CB_DEL_SUBDIR->setObjectName(QStringLiteral("CB_DEL_SUBDIR"));
    CB_DEL_SUBDIR->setGeometry(56, 104, 489, 17);
    CB_DEL_SUBDIR->setChecked(true);

    BTN_NEIN = button(this, "BTN_NEIN", QRect(360, 144, 75, 25), MR_NO);
    BTN_JA = button(this, "BTN_JA", QRect(464, 144, 75, 25), MR_YES);
    BTN_JA->setDefault(true);

    setTabOrder(CB_DEL_SUBDIR, BTN_NEIN);
    setTabOrder(BTN_NEIN, BTN_JA);
    CB_DEL_SUBDIR->setFocus();
}

// No button answers Escape, so Escape must not close the dialog either.
void TDEL_ACTION_DLG::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

int ASK_DELETE_MODE(const QString &pattern)
{
    TDEL_ACTION_DLG dialog;
    // The label's line breaks are those of the classic label ("\n\r" each); shown as
    // the question, an empty line and the pattern in brackets.
    dialog.LAB_DEL->setText(platform::normalizeLineBreaks(GET_TEXT(1400) + QStringLiteral("\n\r\n\r(") + pattern + u')'));
    dialog.CB_DEL_SUBDIR->setText(GET_TEXT(1100));
    dialog.CB_DEL_SUBDIR->setChecked(true);
    dialog.BTN_JA->setText(GET_TEXT(3));
    dialog.BTN_NEIN->setText(GET_TEXT(4));
    if (platform::modal().execDialog(dialog) != MR_YES)
        return 0;
    return dialog.CB_DEL_SUBDIR->isChecked() ? 2 : 1;
}
