#pragma once
// TOOLS95: the message box every message of the program goes through.

#include <QString>

constexpr int MB_OK = 0;
constexpr int MB_OKCANCEL = 1;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;

// A modal message box with that text and caption (an empty caption gives an empty title)
// and the buttons the flags name; returns IDOK or IDCANCEL. CR, LF, CR LF and LF CR each
// break the line.
int MSG_BOX(const QString &text, const QString &caption, int flags);
