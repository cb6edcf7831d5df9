// SPDX-License-Identifier: GPL-3.0-or-later
#include "actions/TDEL_ACTION_DLG.h"

#include "lang/TextCatalogue.h"
#include "platform/Characters.h"
#include "toolkit/AccessibleRoles.h"
#include "toolkit/ClassicFont.h"
#include "toolkit/DialogFrame.h"
#include "platform/Modal.h"

#include <QDir>
#include <QFontMetrics>
#include <QKeyEvent>

#include <algorithm>

namespace {

// The text in lines no wider than `width`, each line of a path ending after a separator
// where the next part would not fit; a part still too wide alone is broken where it must
// be. So the teacher sees the whole pattern, the root as well as the mask.
QStringList linesAtSeparators(const QString &text, const QFontMetrics &metrics, int width)
{
    QStringList lines{QString()};
    const auto fits = [&](const QString &line) { return metrics.horizontalAdvance(line) <= width; };
    qsizetype start = 0;
    while (start < text.size()) {
        const qsizetype separator = text.indexOf(QDir::separator(), start);
        const qsizetype end = separator < 0 ? text.size() : separator + 1;
        const QString part = text.sliced(start, end - start);
        start = end;
        if (fits(lines.last() + part)) {
            lines.last() += part;
            continue;
        }
        if (!lines.last().isEmpty())
            lines.append(QString());
        for (qsizetype at = 0; at < part.size();) {
            const qsizetype length = platform::unitsOfCharacterAt(part, at);
            const QString character = part.sliced(at, length);
            if (!lines.last().isEmpty() && !fits(lines.last() + character))
                lines.append(QString());
            lines.last() += character;
            at += length;
        }
    }
    return lines;
}

} // namespace

TDEL_ACTION_DLG::TDEL_ACTION_DLG(QWidget *parent)
    // A fixed frame with a title bar and nothing else: no system menu, no close box.
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setFont(toolkit::classicFont());
    setupUi(this);
    // A form file holds no place for its window, and no title of a single blank.
    setWindowTitle(QStringLiteral(" "));
    toolkit::useFixedDialogFrame(*this);
    // The caption is a blank; a screen reader names the question after what it asks to do,
    // before a copy too.
    setAccessibleName(toolkit::withoutMnemonic(GET_TEXT(1202)));
    move(223, 191);
    CB_DEL_SUBDIR->setFocus();
    connect(BTN_NEIN, &QPushButton::clicked, this, [this] { done(actions::kModalResultNo); });
    connect(BTN_JA, &QPushButton::clicked, this, [this] { done(actions::kModalResultYes); });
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

void TDEL_ACTION_DLG::showQuestion(const QString &question, const QString &pattern)
{
    // The label's line breaks are those of the classic label ("\n\r" each); shown as
    // the question, an empty line and the pattern in brackets, on as many lines as it needs.
    const QStringList patternLines
        = linesAtSeparators(u'(' + pattern + u')', QFontMetrics(LAB_DEL->font()), LAB_DEL->width());
    LAB_DEL->setText(platform::normalizeLineBreaks(question + QStringLiteral("\n\r\n\r") + patternLines.join(u'\n')));

    // The dialog grows by what the label needs beyond its designed height.
    const int growth = std::max(0, LAB_DEL->sizeHint().height() - LAB_DEL->height());
    LAB_DEL->resize(LAB_DEL->width(), LAB_DEL->height() + growth);
    for (QWidget *below : std::initializer_list<QWidget *>{CB_DEL_SUBDIR, BTN_NEIN, BTN_JA})
        below->move(below->x(), below->y() + growth);
    setFixedSize(width(), height() + growth);
}

int ASK_DELETE_MODE(const QString &pattern)
{
    TDEL_ACTION_DLG dialog;
    dialog.showQuestion(GET_TEXT(1400), pattern);
    dialog.CB_DEL_SUBDIR->setText(GET_TEXT(1100));
    dialog.CB_DEL_SUBDIR->setChecked(true);
    dialog.BTN_JA->setText(GET_TEXT(3));
    dialog.BTN_NEIN->setText(GET_TEXT(4));
    if (platform::modal().execDialog(dialog) != actions::kModalResultYes)
        return 0;
    return dialog.CB_DEL_SUBDIR->isChecked() ? 2 : 1;
}
