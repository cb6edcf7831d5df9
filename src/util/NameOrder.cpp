// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/NameOrder.h"

#include <QCollator>

#include <algorithm>
#include <vector>

namespace util {

// Sort keys are compared as bytes, which keeps sorting a folder of 100,000 files quick.
// The names are case-folded first because a collator for the "C" locale makes its keys
// from the plain text, whatever its case setting: unfolded, "AB_" would follow "ABC" there
// but "ab_" precede "abc". Folded, "[\]^_" come before the letters in every locale.
QList<qsizetype> nameOrder(const QStringList &names)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<std::pair<QCollatorSortKey, qsizetype>> keyed;
    keyed.reserve(size_t(names.size()));
    for (qsizetype at = 0; at < names.size(); ++at)
        keyed.emplace_back(collator.sortKey(names[at].toCaseFolded()), at);
    std::sort(keyed.begin(), keyed.end(), [&names](const auto &a, const auto &b) {
        const int order = a.first.compare(b.first);
        return order != 0 ? order < 0 : names[a.second] < names[b.second];
    });
    QList<qsizetype> order;
    order.reserve(names.size());
    for (const auto &[key, at] : keyed)
        order.append(at);
    return order;
}

} // namespace util
