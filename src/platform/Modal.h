// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one seam for every modal question the program asks: message boxes, the input box
// and modal dialogs all go through the Modal in force. The toolkit's real one, which shows
// Qt's windows (toolkit/Modal.cpp), is in force from the program's start; tests put in a
// scripted answerer that records what was asked. Only the interface lives down here, so
// that what asks through it needs no widgets.

#include <QString>

class QDialog;

namespace platform {

// The buttons of a message box, and the answers.
constexpr int kOkAlone = 0;
constexpr int kOkAndCancel = 1;
constexpr int kAnsweredOk = 1;
constexpr int kAnsweredCancel = 2;

class Modal {
public:
    virtual ~Modal() = default;

    // flags kOkAlone or kOkAndCancel. Returns kAnsweredOk or kAnsweredCancel (Escape and
    // the close box answer Cancel when Cancel is there).
    virtual int messageBox(const QString &text, const QString &caption, int flags) = 0;

    // The toolkit's input box: one edit field of at most 255 characters; OK gives the
    // field's text, Cancel gives `defaultText`.
    virtual QString inputBox(const QString &caption, const QString &prompt, const QString &defaultText) = 0;

    // Shows a dialog modally and gives its result (QDialog::exec()).
    virtual int execDialog(QDialog &dialog) = 0;
};

// The Modal in force: the real one unless a test has put another in, or the one of the
// calling thread where it has one of its own.
Modal &modal();

// Puts `replacement` in force; nullptr brings back the real one.
void setModal(Modal *replacement);

// Makes `real` the one in force whenever no replacement is: the toolkit does this as the
// program starts.
void setRealModal(Modal &real);

// Gives the calling thread a Modal of its own that answers in place of the one in force;
// nullptr ends that. The thread of a work run off the GUI thread hands its questions to
// the GUI thread this way (run/GuiThreadRun.h).
void setModalOfThisThread(Modal *own);

// Each of CR LF, LF CR, CR and LF becomes one line break ("\n").
QString normalizeLineBreaks(const QString &text);

} // namespace platform
