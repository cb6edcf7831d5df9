// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The windows that were open when a run began, held for its length: they take no input
// (clicks, keys, a close), and their controls are disabled, so that neither the user nor
// an assistive technology pressing a button starts a second action beside the run. The
// windows that come up during the run (its questions, its progress window) take input as
// always. A quit meanwhile (the session ending, a signal) is held too: the run is told,
// and once the hold ends the program is asked to quit again.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace run {

class HeldActions : public QObject {
public:
    // `quitRequested` is called on each quit while the hold lasts; a question open then
    // is closed as with Escape.
    explicit HeldActions(std::function<void()> quitRequested);
    ~HeldActions() override;

protected:
    bool eventFilter(QObject *receiver, QEvent *event) override;

private:
    void holdQuit();

    const std::function<void()> m_quitRequested;
    QList<QPointer<QWidget>> m_heldWindows;
    QList<QPointer<QWidget>> m_disabledControls;
    QList<QPointer<QWidget>> m_focusedControls; // each held window's focus, given back afterwards
    bool m_quitHeld = false;
};

// Whether a quit held during a run is on its way: what the user started before the run
// is not to go on with a next step (a dialog) meanwhile.
bool quitUnderway();

} // namespace run
