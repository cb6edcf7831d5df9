// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The directory list's folder icons, drawn as lines and areas rather than taken from
// bitmaps, so that they stay sharp at any screen scale.

#include <QIcon>

namespace widgets {

enum class FolderLook { Closed, Open };

QIcon folderIcon(FolderLook look);

} // namespace widgets
