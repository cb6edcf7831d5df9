// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The mouse pointer the whole program shows for as long as this lives, whatever the
// widget under it asks for; the pointer before comes back afterwards.

#include <QApplication>

namespace toolkit {

class OverrideCursor {
public:
    explicit OverrideCursor(Qt::CursorShape shape) { QApplication::setOverrideCursor(shape); }
    ~OverrideCursor() { QApplication::restoreOverrideCursor(); }
    OverrideCursor(const OverrideCursor &) = delete;
    OverrideCursor &operator=(const OverrideCursor &) = delete;
};

} // namespace toolkit
