// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/PaintingThreads.h"

#include <QThreadPool>

#include <algorithm>

namespace toolkit {

void keepPaintingThreads()
{
    QThreadPool &pool = *QThreadPool::globalInstance();
    // The limit is only ever lowered: a pool of 2 stays at 2, one of 16 drops to 4.
    pool.setMaxThreadCount(std::min(pool.maxThreadCount(), kPaintingThreads));
    pool.setExpiryTimeout(-1);
}

} // namespace toolkit
