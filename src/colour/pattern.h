// The random colour pattern: 13 x 13 squares of 10 x 10 pixels from a fixed
// linear congruential generator that starts from 0 at every start.
#pragma once

#include "raster/canvas.h"

#include <cstdint>

namespace zentik {

class ColourPatternGenerator {
public:
    std::uint32_t RandomSeed = 0;

    // RandomSeed := RandomSeed * 134775813 + 1 (mod 2^32); result floor(RandomSeed * range / 2^32).
    std::uint32_t draw(std::uint32_t range);

    // 507 draws, columns as the outer loop, onto a 130 x 130 canvas.
    void drawPattern(RasterCanvas& canvas);
};

inline constexpr int PatternSize = 130;

} // namespace zentik
