/*
 * Pins the exact output of the colour pattern generator and the arrow-key steps between the
 * squares it draws. Each draw advances RandomSeed and scales the new seed to the requested range,
 * so the expected numbers hold only for a generator that starts at seed 0 and draws in a fixed
 * order. A pattern takes three draws per square, goes down one column before starting the next,
 * and leaves the seed where the following pattern begins. Where pixels are checked, the canvas is
 * first filled with a colour the pattern cannot give, so an unpainted or overpainted pixel shows.
 */
#include "colour/pattern.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace zentik {
namespace {

// Never produced by the pattern: its components stop at 254.
constexpr TColor kSentinel = 0x00FFFFFFu;

RasterCanvas filledCanvas(int size)
{
    RasterCanvas canvas(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            canvas.setPixel(x, y, kSentinel);
    return canvas;
}

TColor rgb(unsigned r, unsigned g, unsigned b) { return r | (g << 8) | (b << 16); }

// The expected numbers follow seed = seed * 134775813 + 1 in 32 bits, with the result taken from
// the high 32 bits of seed * range. From 0 the seed becomes 1, and 255 >> 32 is 0; then it becomes
// 134775814, times 255 is 34367832570, and that over 2^32 gives 8.
TEST(PatternGenerator, DrawSteps)
{
    ColourPatternGenerator gen;
    ASSERT_EQ(gen.RandomSeed, 0u);
    EXPECT_EQ(gen.draw(255), 0u);
    EXPECT_EQ(gen.RandomSeed, 1u);
    EXPECT_EQ(gen.draw(255), 8u);
    EXPECT_EQ(gen.RandomSeed, 134775814u);
    EXPECT_EQ(gen.draw(255), 219u);
}

// 4160191484 * 256 takes 40 bits; its part above bit 32 is 247, while a product cut to 32 bits
// would leave 0. With range 0xFFFFFFFF the product is seed * 2^32 - seed, so the result is the
// seed less 1.
TEST(PatternGenerator, ProductNeedsAll64Bits)
{
    ColourPatternGenerator gen;
    gen.RandomSeed = 0xFFFFFFFFu; // next seed 4160191484
    EXPECT_EQ(gen.draw(256), 247u);
    EXPECT_EQ(gen.RandomSeed, 4160191484u);
    gen.RandomSeed = 0xFFFFFFFFu;
    EXPECT_EQ(gen.draw(0xFFFFFFFFu), 4160191483u);
    gen.RandomSeed = 0xFFFFFFFFu;
    EXPECT_EQ(gen.draw(0), 0u);
}

// x and y are the top-left pixel of a square. The components come out in reverse draw order: the
// first three draws, 0, 8 and 219, are the blue, green and red of the square at 0,0.
struct Square {
    int x, y;
    unsigned r, g, b;
};

TEST(Pattern, FirstPatternAfterStart)
{
    const Square expected[] = {
        {0, 0, 219, 8, 0},    {0, 10, 171, 69, 51},  {0, 20, 94, 41, 81},
        {0, 30, 121, 20, 108}, {0, 40, 15, 214, 17}, {0, 50, 93, 233, 74},
        {0, 120, 210, 226, 125}, {10, 0, 36, 35, 5}, {120, 120, 206, 228, 48},
    };
    RasterCanvas canvas = filledCanvas(PatternSize);
    ColourPatternGenerator gen;
    gen.drawPattern(canvas);
    for (const Square& s : expected) {
        EXPECT_EQ(canvas.pixel(s.x, s.y), rgb(s.r, s.g, s.b)) << s.x << "," << s.y;
        // Nine pixels further in both directions is the opposite corner of the same square.
        EXPECT_EQ(canvas.pixel(s.x + 9, s.y + 9), rgb(s.r, s.g, s.b)) << s.x << "," << s.y;
    }
    // The seed after the whole pattern catches an extra or missing draw that the sampled squares
    // would not show.
    EXPECT_EQ(gen.RandomSeed, 3485784967u);
}

TEST(Pattern, SecondPatternFollowsTheFirst)
{
    RasterCanvas canvas = filledCanvas(PatternSize);
    ColourPatternGenerator gen;
    gen.drawPattern(canvas);
    gen.drawPattern(canvas);
    EXPECT_EQ(canvas.pixel(0, 0), rgb(199, 124, 163));
    EXPECT_EQ(canvas.pixel(5, 5), rgb(199, 124, 163));
}

// Checks one pattern: each 10 x 10 square is one colour with no component 255,
// the squares cover the whole 130 x 130 area and nothing outside it.
void expectExactSquares(const RasterCanvas& canvas, int pattern)
{
    for (int c = 0; c < 13; ++c) {
        for (int r = 0; r < 13; ++r) {
            const TColor colour = canvas.pixel(10 * c, 10 * r);
            ASSERT_EQ(colour & 0xFF000000u, 0u);
            ASSERT_NE(colour & 0xFFu, 0xFFu) << "pattern " << pattern;
            ASSERT_NE(colour & 0xFF00u, 0xFF00u) << "pattern " << pattern;
            ASSERT_NE(colour & 0xFF0000u, 0xFF0000u) << "pattern " << pattern;
            for (int y = 10 * r; y < 10 * r + 10; ++y)
                for (int x = 10 * c; x < 10 * c + 10; ++x)
                    ASSERT_EQ(canvas.pixel(x, y), colour)
                        << "pattern " << pattern << " square " << c << "," << r << " pixel " << x << "," << y;
        }
    }
    // j walks the margin past the pattern while i walks the full side, which covers the strip
    // below, the strip to the right and the corner they share. Swapping i and j needs a square
    // canvas; without a margin the inner loop has nothing to do.
    for (int i = 0; i < canvas.width(); ++i) {
        for (int j = PatternSize; j < canvas.height(); ++j) {
            ASSERT_EQ(canvas.pixel(i, j), kSentinel) << i << "," << j;
            ASSERT_EQ(canvas.pixel(j, i), kSentinel) << j << "," << i;
        }
    }
}

TEST(Pattern, SquaresAreExactlyTenByTenAndNeverFullIntensity)
{
    // A larger canvas shows a square that spills over the 130 x 130 area.
    RasterCanvas canvas = filledCanvas(PatternSize + 10);
    ColourPatternGenerator gen;
    gen.drawPattern(canvas);
    expectExactSquares(canvas, 1);
    // The bottom-right square covers 120..129 in both directions.
    EXPECT_EQ(canvas.pixel(120, 120), rgb(206, 228, 48));
    EXPECT_EQ(canvas.pixel(129, 129), rgb(206, 228, 48));
    EXPECT_EQ(canvas.pixel(129, 120), rgb(206, 228, 48));
    EXPECT_EQ(canvas.pixel(120, 129), rgb(206, 228, 48));
    EXPECT_NE(canvas.pixel(119, 119), rgb(206, 228, 48));

    // The margin holds the sentinel in both copies, so two patterns can differ only in their
    // squares.
    std::vector<std::uint32_t> previous(canvas.bits(), canvas.bits() + canvas.width() * canvas.height());
    for (int pattern = 2; pattern <= 60; ++pattern) {
        gen.drawPattern(canvas);
        expectExactSquares(canvas, pattern);
        const std::vector<std::uint32_t> now(canvas.bits(), canvas.bits() + canvas.width() * canvas.height());
        ASSERT_NE(now, previous) << "pattern " << pattern << " repeats the one before";
        previous = now;
    }
}

TEST(Pattern, EveryPatternUses507Draws)
{
    RasterCanvas canvas(PatternSize, PatternSize);
    ColourPatternGenerator drawn;
    ColourPatternGenerator counted;
    for (int pattern = 0; pattern < 3; ++pattern) {
        drawn.drawPattern(canvas);
        // 13 columns * 13 rows * 3 components = 507 draws.
        for (int i = 0; i < 507; ++i)
            counted.draw(255);
        EXPECT_EQ(drawn.RandomSeed, counted.RandomSeed) << "pattern " << pattern + 1;
    }
}

} // namespace
} // namespace zentik

namespace zentik {
namespace {

TEST(PatternSquares, ArrowsStepOneSquareAndStopAtTheEdges)
{
    const struct {
        PatternSquare from;
        ArrowKey arrow;
        PatternSquare to;
    } steps[] = {
        {{5, 5}, ArrowKey::Left, {4, 5}},   {{5, 5}, ArrowKey::Right, {6, 5}}, {{5, 5}, ArrowKey::Up, {5, 4}},
        {{5, 5}, ArrowKey::Down, {5, 6}},   {{0, 3}, ArrowKey::Left, {0, 3}},  {{12, 3}, ArrowKey::Right, {12, 3}},
        {{3, 0}, ArrowKey::Up, {3, 0}},     {{3, 12}, ArrowKey::Down, {3, 12}}, {{0, 0}, ArrowKey::Right, {1, 0}},
    };
    for (const auto& s : steps) {
        const PatternSquare to = stepSquare(s.from, s.arrow);
        EXPECT_EQ(to, s.to) << s.from.column << "," << s.from.row << " -> " << to.column << "," << to.row;
    }
}

TEST(PatternSquares, EachSquareShowsTheColourDrawnForIt)
{
    RasterCanvas canvas = filledCanvas(PatternSize);
    ColourPatternGenerator gen;
    gen.drawPattern(canvas);
    // Drawn again from the same start, the draws come column by column, row by row.
    ColourPatternGenerator again;
    for (int c = 0; c < PatternCells; ++c)
        for (int r = 0; r < PatternCells; ++r) {
            // Declarators in one declaration are evaluated left to right, so u1 is the first draw.
            // Inside a single expression the order of the three calls would not be fixed.
            const std::uint32_t u1 = again.draw(255), u2 = again.draw(255), u3 = again.draw(255);
            ASSERT_EQ(squareColour(canvas, {c, r}), u3 + u2 * 256u + u1 * 65536u) << c << "," << r;
        }
}

} // namespace
} // namespace zentik
