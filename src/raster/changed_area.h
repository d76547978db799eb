// Where two pictures of the same size differ, as a few rectangles: a repaint
// then sends only those pixels instead of the whole picture.
#pragma once

#include "raster/canvas.h"

#include <cstdint>
#include <vector>

namespace zentik {

// The picture is cut into horizontal bands `band` rows high; for each band
// holding a changed pixel, the smallest rectangle of that band covering its
// changes. Empty when the pictures are equal. Both hold width * height pixels.
std::vector<Rect> ChangedBands(const std::uint32_t* before, const std::uint32_t* after, int width, int height,
                               int band);

} // namespace zentik
