// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/DialogFrame.h"

#include <QDialog>
#include <QEvent>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <array>
#include <cstring>

namespace toolkit {

namespace {

// The Motif window manager hints (flags, functions, decorations, input mode, status),
// which xfwm4, weston's X window manager and most others read for a window's border icons.
constexpr quint32 kHintsFunctions = 1u << 0;
constexpr quint32 kHintsDecorations = 1u << 1;
constexpr quint32 kFunctionMove = 1u << 2;
constexpr quint32 kDecorationBorder = 1u << 1;
constexpr quint32 kDecorationTitle = 1u << 3;

xcb_atom_t atomNamed(xcb_connection_t *connection, const char *name)
{
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, quint16(std::strlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// A title bar and a border that only moves: no menu, no close, minimise or maximise box,
// no resizing. Written once the toolkit has written its own hints, before the window is
// first mapped, when the window manager reads them.
void writeMotifHints(QDialog &dialog)
{
    // Not on X11, the compositor goes by the fixed size alone.
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 && QGuiApplication::platformName() == u"xcb" ? x11->connection() : nullptr;
    if (!connection)
        return;
    const xcb_atom_t hints = atomNamed(connection, "_MOTIF_WM_HINTS");
    if (hints == XCB_ATOM_NONE)
        return;
    const std::array<quint32, 5> values{kHintsFunctions | kHintsDecorations, kFunctionMove,
                                        kDecorationBorder | kDecorationTitle, 0, 0};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(dialog.winId()), hints, hints, 32,
                        quint32(values.size()), values.data());
    xcb_flush(connection);
}

class FixedFrame : public QObject {
public:
    explicit FixedFrame(QDialog &dialog) : QObject(&dialog), m_dialog(dialog) { dialog.installEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The native window exists when the dialog is told it is shown, and is mapped
        // only after.
        if (watched == &m_dialog && event->type() == QEvent::Show) {
            m_dialog.setFixedSize(m_dialog.size());
            writeMotifHints(m_dialog);
        }
        return false;
    }

private:
    QDialog &m_dialog;
};

} // namespace

void useFixedDialogFrame(QDialog &dialog) { new FixedFrame(dialog); }

} // namespace toolkit
