// The random colour pattern: 13 x 13 squares of 10 x 10 pixels from a fixed
// linear congruential generator that starts from 0 at every start.
#pragma once

#include "colour/pointer_step.h"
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
inline constexpr int PatternCells = 13; // squares across and down
inline constexpr int PatternCell = 10;  // pixels across a square

// One square of the pattern, counted from the top-left one (0, 0).
struct PatternSquare {
    int column = 0;
    int row = 0;
    friend bool operator==(const PatternSquare&, const PatternSquare&) = default;
};

// The square next to `square` in the arrow's direction; at the edge it stays where it is.
PatternSquare stepSquare(PatternSquare square, ArrowKey arrow);

// The colour a square of the drawn pattern shows.
TColor squareColour(const RasterCanvas& pattern, PatternSquare square);

} // namespace zentik
