/*
 * Fills a canvas with randomly coloured squares, and maps squares to neighbours and back to
 * colours. The generator's seed carries over between drawings, so a second pattern differs from
 * the first.
 */
#include "colour/pattern.h"

#include <algorithm>

namespace zentik {

std::uint32_t ColourPatternGenerator::draw(std::uint32_t range)
{
    // From seed 0, three draws with range 255 give 0, 8 and 219. The result stays below range, so
    // 255 itself never appears.
    RandomSeed = RandomSeed * 134775813u + 1u; // wraps mod 2^32
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(RandomSeed) * range) >> 32);
}

void ColourPatternGenerator::drawPattern(RasterCanvas& canvas)
{
    constexpr int Cells = PatternCells;
    constexpr int Cell = PatternCell;
    // Columns outside, rows inside: the left column fills top to bottom first.
    for (int c = 0; c < Cells; ++c) {
        for (int r = 0; r < Cells; ++r) {
            const std::uint32_t u1 = draw(255);
            const std::uint32_t u2 = draw(255);
            const std::uint32_t u3 = draw(255);
            // The third draw is red and the first blue: 0, 8, 219 makes red 219, green 8, blue 0.
            canvas.brush.Color = u3 + u2 * 256u + u1 * 65536u;
            canvas.brush.Style = BrushStyle::Solid;
            const int x = Cell * c;
            const int y = Cell * r;
            canvas.FillRect(Rect{x, y, x + Cell, y + Cell});
        }
    }
}

PatternSquare stepSquare(PatternSquare square, ArrowKey arrow)
{
    const Point step = pointerStep(arrow, false);
    auto inside = [](int v) { return std::clamp(v, 0, PatternCells - 1); };
    return {inside(square.column + step.x), inside(square.row + step.y)};
}

TColor squareColour(const RasterCanvas& pattern, PatternSquare square)
{
    // A square is one flat colour, so its top-left pixel stands for it.
    return pattern.pixel(square.column * PatternCell, square.row * PatternCell);
}

} // namespace zentik
