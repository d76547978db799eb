#include "colour/pattern.h"

namespace zentik {

std::uint32_t ColourPatternGenerator::draw(std::uint32_t range)
{
    RandomSeed = RandomSeed * 134775813u + 1u; // wraps mod 2^32
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(RandomSeed) * range) >> 32);
}

void ColourPatternGenerator::drawPattern(RasterCanvas& canvas)
{
    constexpr int Cells = 13;
    constexpr int Cell = 10;
    // Columns outside, rows inside: the left column fills top to bottom first.
    for (int c = 0; c < Cells; ++c) {
        for (int r = 0; r < Cells; ++r) {
            const std::uint32_t u1 = draw(255);
            const std::uint32_t u2 = draw(255);
            const std::uint32_t u3 = draw(255);
            canvas.brush.Color = u3 + u2 * 256u + u1 * 65536u;
            canvas.brush.Style = BrushStyle::Solid;
            const int x = Cell * c;
            const int y = Cell * r;
            canvas.FillRect(Rect{x, y, x + Cell, y + Cell});
        }
    }
}

} // namespace zentik
