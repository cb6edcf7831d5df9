// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A sanitizer reads its suppression file as the account the program runs as. A program a
// test starts as another account ("nobody") may not reach the file inside the checkout (a
// clone in a private folder), and then fails before it starts. For as long as this object
// lives, the suppression files the sanitizers' options name are copies in `folder`, a place
// the other account can read, and the options in this process's environment, which its
// children inherit, name those copies.

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

class SharedSuppressions {
public:
    explicit SharedSuppressions(const QString &folder);
    ~SharedSuppressions();
    SharedSuppressions(const SharedSuppressions &) = delete;
    SharedSuppressions &operator=(const SharedSuppressions &) = delete;

private:
    QList<std::pair<QByteArray, QByteArray>> m_before; // each option variable changed, as it was
};
