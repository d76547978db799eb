/*
 * Compares two pictures row by row and merges the changed spans of each band into one rectangle
 * with exclusive right and bottom edges.
 */
#include "raster/changed_area.h"

#include <algorithm>

namespace zentik {

std::vector<Rect> ChangedBands(const std::uint32_t* before, const std::uint32_t* after, int width, int height,
                               int band)
{
    std::vector<Rect> out;
    if (band < 1)
        band = 1;
    for (int top = 0; top < height; top += band) {
        const int bottom = std::min(height, top + band);
        // Starts inverted, so left < right holds only once some row of the band has differed.
        int left = width, right = 0, firstRow = bottom, lastRow = top;
        for (int y = top; y < bottom; ++y) {
            const std::uint32_t* a = before + static_cast<std::ptrdiff_t>(y) * width;
            const std::uint32_t* b = after + static_cast<std::ptrdiff_t>(y) * width;
            int x0 = 0;
            while (x0 < width && a[x0] == b[x0])
                ++x0;
            if (x0 == width)
                continue;
            // The scan from the right needs no bound: the pixel at x0 differs, so x1 stops at x0 +
            // 1 at the latest.
            int x1 = width;
            while (a[x1 - 1] == b[x1 - 1])
                --x1;
            left = std::min(left, x0);
            right = std::max(right, x1);
            firstRow = std::min(firstRow, y);
            lastRow = y + 1;
        }
        if (left < right)
            out.push_back({left, firstRow, right, lastRow});
    }
    return out;
}

} // namespace zentik
