// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// This program's own built-in texts, 1100..1702.
void REGISTER_PROGRAM_TEXTS();
