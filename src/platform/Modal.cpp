// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Modal.h"

#include <QtGlobal>

namespace platform {

namespace {
// None of these pointers owns its Modal: whoever sets one keeps the object alive until it is
// replaced or unset.
Modal *g_real = nullptr;
Modal *g_replacement = nullptr;
thread_local Modal *t_ownModal = nullptr;
} // namespace

Modal &modal()
{
    // The thread's own Modal is asked first, so it answers even while a replacement is set for the
    // program.
    if (t_ownModal)
        return *t_ownModal;
    if (g_replacement)
        return *g_replacement;
    if (!g_real)
        qFatal("A modal question was asked in a program that does not link the toolkit");
    return *g_real;
}

void setModal(Modal *replacement) { g_replacement = replacement; }

void setRealModal(Modal &real) { g_real = &real; }

void setModalOfThisThread(Modal *own) { t_ownModal = own; }

QString normalizeLineBreaks(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n') {
            result.append(c);
            continue;
        }
        result.append(u'\n');
        // The second character is swallowed only when it differs from the first: CR LF LF gives
        // two breaks, and LF LF stays two.
        const bool pair = i + 1 < text.size() && (text.at(i + 1) == u'\r' || text.at(i + 1) == u'\n')
                          && text.at(i + 1) != c;
        if (pair)
            ++i;
    }
    return result;
}

} // namespace platform
