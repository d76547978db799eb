// Moves the mouse pointer by a number of device pixels.
#pragma once

#include "raster/point.h"

namespace zentik {

// Relative to where the pointer is now, in the X server's device pixels, so a
// step of one is one pixel on a scaled monitor too. Needs a QGuiApplication.
void movePointerBy(Point step);

} // namespace zentik
