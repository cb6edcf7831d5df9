// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The real Modal, Qt's own windows modal over the window that is active, is in force from
// the program's start in every program that links the toolkit. The seam itself, and the
// replacing of the real one in tests, is platform/Modal.h.

#include "platform/Modal.h"
