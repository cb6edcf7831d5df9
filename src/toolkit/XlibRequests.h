// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// On an X display Qt speaks XCB, and Xlib beside it for a few requests (the windows'
// titles in the old encoding, the cursors). As long as XCB reads the display's events,
// Xlib keeps a record of every request it sent until it next reads a reply itself,
// which Qt never asks it to: some hundred bytes more with every lesson.

namespace toolkit {

// Lets Xlib read a reply, and with it drop the records of the requests it sent; nothing
// where the display is not X.
void forgetSentXlibRequests();

} // namespace toolkit
