// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Qt paints large pictures (a window's, the frames drawn from the style's pixmaps) in
// pieces on its global thread pool. By itself the pool starts a thread whenever a piece
// finds none idle, up to one for each core, and ends a thread 30 seconds after its last
// piece: over a day it would start threads again and again, each with a new stack and
// heap, and keep more of them the longer the program runs. The program's few pictures
// need only a few threads at once: these are started in the first lesson and kept.

namespace toolkit {

constexpr int kPaintingThreads = 4;

// Called once as the program starts, before the first window is shown.
void keepPaintingThreads();

} // namespace toolkit
