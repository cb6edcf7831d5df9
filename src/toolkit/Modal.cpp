#include "toolkit/Modal.h"

#include "toolkit/GuiThreadRun.h"
#include "toolkit/OverrideCursor.h"

#include <QApplication>
#include <QDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace platform {

namespace {

// The window system fills an empty title with the program's name; a caption left empty
// on purpose shows a blank title bar, as the program's dialogs do.
QString titleFor(const QString &caption) { return caption.isEmpty() ? QStringLiteral(" ") : caption; }

// Qt's own windows, modal over the window that is active.
class QtModal : public Modal {
public:
    int messageBox(const QString &text, const QString &caption, int flags) override
    {
        // A question is answered with the ordinary pointer, also when it comes in the middle
        // of an action that shows the wait cursor (a failed copy asks whether to go on).
        const OverrideCursor pointer(Qt::ArrowCursor);
        QMessageBox box(QApplication::activeWindow());
        box.setWindowTitle(titleFor(caption));
        box.setTextFormat(Qt::PlainText);
        box.setText(normalizeLineBreaks(text));
        if (flags == kOkAndCancel) {
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            box.setEscapeButton(QMessageBox::Cancel);
        } else {
            box.setStandardButtons(QMessageBox::Ok);
        }
        box.setDefaultButton(QMessageBox::Ok);
        return box.exec() == QMessageBox::Cancel ? kAnsweredCancel : kAnsweredOk;
    }

    QString inputBox(const QString &caption, const QString &prompt, const QString &defaultText) override
    {
        QInputDialog dialog(QApplication::activeWindow());
        dialog.setWindowTitle(titleFor(caption));
        dialog.setLabelText(normalizeLineBreaks(prompt));
        dialog.setTextValue(defaultText);
        if (auto *field = dialog.findChild<QLineEdit *>())
            field->setMaxLength(255);
        return dialog.exec() == QDialog::Accepted ? dialog.textValue() : defaultText;
    }

    int execDialog(QDialog &dialog) override { return dialog.exec(); }
};

QtModal g_qtModal;
Modal *g_replacement = nullptr;

} // namespace

Modal &modal()
{
    if (Modal *forwarding = modalOfGuiThreadRun())
        return *forwarding;
    return g_replacement ? *g_replacement : g_qtModal;
}

void setModal(Modal *replacement) { g_replacement = replacement; }

QString normalizeLineBreaks(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n') {
            result.append(c);
            continue;
        }
        result.append(u'\n');
        const bool pair = i + 1 < text.size() && (text.at(i + 1) == u'\r' || text.at(i + 1) == u'\n')
                          && text.at(i + 1) != c;
        if (pair)
            ++i;
    }
    return result;
}

} // namespace platform
