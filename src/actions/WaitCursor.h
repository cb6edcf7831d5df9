#pragma once

#include <QApplication>

// The mouse shows the wait cursor for as long as this lives: an action that works
// through the student folders without a progress display says so while it runs.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};
