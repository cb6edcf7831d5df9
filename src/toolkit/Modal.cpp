// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/Modal.h"

#include "toolkit/OverrideCursor.h"

#include <QApplication>
#include <QDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QWindow>

#include <algorithm>

namespace toolkit {

namespace {

// The window system fills an empty title with the program's name; a caption left empty
// on purpose shows a blank title bar, as the program's dialogs do.
QString titleFor(const QString &caption) { return caption.isEmpty() ? QStringLiteral(" ") : caption; }

// A dialog of its own (one without a parent window) belongs to the window that is active:
// the window system is told so, which keeps it above that window, and where its designed
// place lies off that window, as on a screen larger than the one it was designed for, it
// opens centred on it.
void placeOver(QDialog &dialog, QWidget *owner)
{
    if (!owner || dialog.parentWidget() || owner == &dialog)
        return;
    dialog.winId(); // the window handle exists from here on
    dialog.windowHandle()->setTransientParent(owner->windowHandle());
    const QRect over = owner->frameGeometry();
    if (over.contains(QRect(dialog.pos(), dialog.frameSize())))
        return;
    QRect placed(QPoint(), dialog.frameSize());
    placed.moveCenter(over.center());
    const QRect screen = owner->screen()->availableGeometry();
    placed.moveLeft(std::clamp(placed.left(), screen.left(), std::max(screen.left(), screen.right() - placed.width() + 1)));
    placed.moveTop(std::clamp(placed.top(), screen.top(), std::max(screen.top(), screen.bottom() - placed.height() + 1)));
    dialog.move(placed.topLeft());
}

// Qt's own windows, modal over the window that is active.
class QtModal : public platform::Modal {
public:
    int messageBox(const QString &text, const QString &caption, int flags) override
    {
        // A question is answered with the ordinary pointer, also when it comes in the middle
        // of an action that shows the wait cursor (a failed copy asks whether to go on).
        const OverrideCursor pointer(Qt::ArrowCursor);
        QMessageBox box(QApplication::activeWindow());
        box.setWindowTitle(titleFor(caption));
        box.setTextFormat(Qt::PlainText);
        box.setText(platform::normalizeLineBreaks(text));
        // A screen reader announces a window by its title; a box whose title bar is blank
        // is announced by what it says.
        if (caption.isEmpty())
            box.setAccessibleName(box.text());
        if (flags == platform::kOkAndCancel) {
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            box.setEscapeButton(QMessageBox::Cancel);
        } else {
            box.setStandardButtons(QMessageBox::Ok);
        }
        box.setDefaultButton(QMessageBox::Ok);
        return box.exec() == QMessageBox::Cancel ? platform::kAnsweredCancel : platform::kAnsweredOk;
    }

    QString inputBox(const QString &caption, const QString &prompt, const QString &defaultText) override
    {
        QInputDialog dialog(QApplication::activeWindow());
        dialog.setWindowTitle(titleFor(caption));
        dialog.setLabelText(platform::normalizeLineBreaks(prompt));
        dialog.setTextValue(defaultText);
        if (auto *field = dialog.findChild<QLineEdit *>())
            field->setMaxLength(255);
        return dialog.exec() == QDialog::Accepted ? dialog.textValue() : defaultText;
    }

    int execDialog(QDialog &dialog) override
    {
        placeOver(dialog, QApplication::activeWindow());
        return dialog.exec();
    }
};

// Puts the real one in force while the program starts.
struct PutInForce {
    PutInForce()
    {
        static QtModal real;
        platform::setRealModal(real);
    }
} g_putInForce;

} // namespace

} // namespace toolkit

// Nothing calls into this file, so a static library would leave it out of the program; the
// build names this symbol to the linker for every program that links the toolkit.
extern "C" const int trelvix_real_modal_in_force = 1;
