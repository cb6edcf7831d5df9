// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/XlibRequests.h"

#include <QGuiApplication>

#include <X11/Xlib.h>

namespace toolkit {

void forgetSentXlibRequests()
{
    // Without an application object, or on another platform, the pointer stays null and the XSync
    // round trip is skipped.
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (Display *display = x11 ? x11->display() : nullptr)
        XSync(display, False);
}

} // namespace toolkit
