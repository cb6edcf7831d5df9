/*
 * Trims character 32 from both ends of a text, and hands message boxes to the Modal in force,
 * returning its answer unchanged.
 */
#include "util/TOOLS95.h"

#include "toolkit/Modal.h"

QString TRIM_BLANKS(const QString &text)
{
    qsizetype first = 0;
    qsizetype end = text.size();
    while (first < end && text.at(first) == u' ')
        ++first;
    while (end > first && text.at(end - 1) == u' ')
        --end;
    return text.sliced(first, end - first);
}

int MSG_BOX(const QString &text, const QString &caption, int flags)
{
    return platform::modal().messageBox(text, caption, flags);
}
