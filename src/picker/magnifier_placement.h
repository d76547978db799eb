// Where the picker's magnifier stands: beside the pointer, never under it, so the
// picker never samples the magnifier itself.
#pragma once

#include "raster/canvas.h"

namespace zentik {

// The magnifier shows this many screen pixels each way around the pointer, each
// drawn as a square of kMagnifierZoom pixels.
inline constexpr int kMagnifierSpan = 15;
inline constexpr int kMagnifierZoom = 8;

// Room left between the pointer and the magnifier's nearest edge. More than half a
// span, so the magnifier never shows up in its own picture either.
inline constexpr int kMagnifierGap = 16;

// Top-left of a window of width x height beside pointer, all in device pixels of the
// monitor `screen` (Right and Bottom exclusive). Below and to the right by default;
// flipped to the left or above where the monitor's edge leaves no room. Where neither
// side fits, the side with more room is taken: the window may then reach past the
// monitor, but it still never covers the pointer.
Point magnifierPosition(Point pointer, int width, int height, const Rect& screen, int gap = kMagnifierGap);

} // namespace zentik
