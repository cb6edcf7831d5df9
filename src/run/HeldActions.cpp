// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/HeldActions.h"

#include <QApplication>
#include <QEvent>

#include <utility>

namespace run {

namespace {

// Holds the windows visible at construction for as long as the object lives: the constructor
// disables their controls and puts an event filter on the application, and the destructor undoes
// both. The filter swallows a quit, which holdQuit() remembers and the destructor posts anew. This
// flag outlives the object: it is true from that posting until the queued call runs, and
// quitUnderway() reports it.
bool quitPosted = false; // GUI thread only

bool isInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
    case QEvent::Close:
        return true;
    default:
        return false;
    }
}

// A control is what takes focus: buttons, fields, lists. Labels and frames stay as they
// are, so the window still reads as before.
bool isControl(const QWidget &widget) { return widget.focusPolicy() != Qt::NoFocus; }

} // namespace

HeldActions::HeldActions(std::function<void()> quitRequested)
    : m_quitRequested(std::move(quitRequested))
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!window->isVisible())
            continue;
        m_heldWindows.append(window);
        m_focusedControls.append(window->focusWidget());
        for (QWidget *control : window->findChildren<QWidget *>()) {
            // The window() test leaves out children that are windows of their own. A control that
            // is already disabled stays off the list, so the destructor does not enable what was
            // disabled before the hold.
            if (control->window() == window && isControl(*control) && control->isEnabled()) {
                control->setEnabled(false);
                m_disabledControls.append(control);
            }
        }
    }
    QCoreApplication::instance()->installEventFilter(this);
}

HeldActions::~HeldActions()
{
    QCoreApplication::instance()->removeEventFilter(this);
    for (const QPointer<QWidget> &control : std::as_const(m_disabledControls)) {
        if (control)
            control->setEnabled(true);
    }
    // Focus is given back only after the controls are enabled, since a disabled widget cannot take
    // it.
    for (const QPointer<QWidget> &focused : std::as_const(m_focusedControls)) {
        if (focused)
            focused->setFocus();
    }
    if (m_quitHeld && !quitPosted) {
        quitPosted = true;
        // Queued, so the quit comes from the event loop after this destructor has returned.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [] {
                quitPosted = false;
                QCoreApplication::quit();
            },
            Qt::QueuedConnection);
    }
}

bool quitUnderway() { return quitPosted; }

bool HeldActions::eventFilter(QObject *receiver, QEvent *event)
{
    if (event->type() == QEvent::Quit && receiver == QCoreApplication::instance()) {
        holdQuit();
        return true;
    }
    if (!isInput(event->type()) || !receiver->isWidgetType())
        return false;
    if (!m_heldWindows.contains(static_cast<QWidget *>(receiver)->window()))
        return false;
    event->ignore(); // a close that is ignored leaves the window open
    return true;
}

void HeldActions::holdQuit()
{
    m_quitHeld = true;
    m_quitRequested();
    if (QWidget *question = QApplication::activeModalWidget()) {
        // The active modal window may be one that was open before the hold; it is skipped, as
        // eventFilter() would have its close ignored anyway.
        if (!m_heldWindows.contains(question))
            question->close();
    }
}

} // namespace run
