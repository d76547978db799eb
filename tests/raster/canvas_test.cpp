/*
 * Draws on small in-memory canvases and compares the outcome pixel by pixel with sets, formulas or
 * counts worked out independently. Most tests start from a white canvas, set the pen or brush,
 * draw, and then collect the pixels of one colour. The shapes follow shared rules: the right and
 * bottom edges of a box are excluded, a line of width one leaves out its end pixel, and whatever
 * falls outside the canvas is dropped. Text is the exception, as it is checked through the calls
 * that reach a fake rasterizer.
 */
#include "raster/canvas.h"
#include "support/fakes/fake_text_rasterizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace zentik {
namespace {

constexpr TColor Paper = 0xFFFFFF;
constexpr TColor InkA = 0x112299;

using PixelSet = std::set<std::pair<int, int>>;

// Only exact matches count, and a pixel painted twice appears once, so the result says where the
// colour is but not in what order it was drawn.
PixelSet pixelsOf(const RasterCanvas& c, TColor color)
{
    PixelSet s;
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x)
            if (c.pixel(x, y) == color)
                s.insert({x, y});
    return s;
}

// The canvas is returned with a solid white brush still set. Tests that change only the brush's
// colour afterwards rely on that style.
RasterCanvas blank(int w, int h)
{
    RasterCanvas c(w, h);
    c.brush = {Paper, BrushStyle::Solid};
    c.FillRect({0, 0, w, h});
    return c;
}

TEST(Canvas, StoresRgb32AndReadsTColor)
{
    RasterCanvas c(3, 2);
    c.setPixel(2, 1, 0x00332211); // red 0x11, green 0x22, blue 0x33
    // Storage is row by row with red above blue, while TColor has red lowest, so 0x332211 is kept
    // as 0x112233 with full alpha. Pixel (2, 1) of a canvas three wide is at index 5.
    EXPECT_EQ(c.bits()[1 * 3 + 2], 0xFF112233u);
    EXPECT_EQ(c.pixel(2, 1), 0x00332211u);
    c.setPixel(3, 1, 0x123456); // outside: ignored
    c.setPixel(-1, 0, 0x123456);
    // Nothing has been filled here, so this also shows that a new canvas starts out white.
    EXPECT_EQ(c.pixel(0, 1), Paper);
}

TEST(FillRect, RightAndBottomAreExclusive)
{
    RasterCanvas c = blank(10, 10);
    c.brush.Color = InkA;
    c.FillRect({2, 3, 5, 7});
    PixelSet want;
    for (int y = 3; y < 7; ++y)
        for (int x = 2; x < 5; ++x)
            want.insert({x, y});
    // Comparing whole sets catches extra pixels as well as missing ones: exactly 3 x 4 = 12 are
    // expected.
    EXPECT_EQ(pixelsOf(c, InkA), want);
}

TEST(FillRect, ClipsToTheCanvasAndIgnoresEmptyRects)
{
    RasterCanvas c = blank(6, 6);
    c.brush.Color = InkA;
    // Of this rectangle only columns 0 and 1 of row 0 are on the canvas, and of the next only
    // pixel (5, 5).
    c.FillRect({-4, -4, 2, 1});
    c.FillRect({5, 5, 40, 40});
    c.FillRect({3, 3, 3, 5}); // empty
    c.FillRect({4, 2, 1, 4}); // reversed: empty
    EXPECT_EQ(pixelsOf(c, InkA), (PixelSet{{0, 0}, {1, 0}, {5, 5}}));
}

// The displacement from a line's start to its end, with y growing downwards.
struct LineCase {
    int dx;
    int dy;
};

// A minus sign is not allowed in a googletest name, so -9 becomes "m9" and the case (-9, 4) is
// called "dxm9_dy4".
std::string signedName(int v)
{
    return (v < 0 ? "m" : "") + std::to_string(v < 0 ? -v : v);
}

void PrintTo(const LineCase& lc, std::ostream* os)
{
    *os << '(' << lc.dx << ", " << lc.dy << ')';
}

std::string lineName(const LineCase& lc)
{
    return "dx" + signedName(lc.dx) + "_dy" + signedName(lc.dy);
}

class ThinLine : public ::testing::TestWithParam<LineCase> {};

// One pixel per step along the major axis, from the start pixel up to but not
// including the end pixel, each within half a pixel of the true line.
TEST_P(ThinLine, StartIncludedEndExcludedInEveryOctant)
{
    const LineCase lc = GetParam();
    RasterCanvas c = blank(100, 100);
    // Starting from the middle keeps the longest case, 44 pixels upwards, clear of the border, so
    // clipping cannot change the counts.
    const Point from{50, 50};
    const Point to{from.x + lc.dx, from.y + lc.dy};
    c.pen = {InkA, 1};
    c.MoveTo(from.x, from.y);
    c.LineTo(to.x, to.y);
    // The pen position moves to the end point even though that pixel is not painted.
    EXPECT_EQ(c.penPos(), to);

    const PixelSet lit = pixelsOf(c, InkA);
    // The longer axis decides the number of steps: (9, 4) gives 9 pixels and (2, -44) gives 44.
    const int n = std::max(std::abs(lc.dx), std::abs(lc.dy));
    EXPECT_EQ(static_cast<int>(lit.size()), n);
    EXPECT_TRUE(lit.count({from.x, from.y}));
    EXPECT_FALSE(lit.count({to.x, to.y}));
    // A diagonal counts as mainly horizontal. The axis chosen here has a nonzero displacement in
    // all of the cases below, so the divisions by it are defined.
    const bool xMajor = std::abs(lc.dx) >= std::abs(lc.dy);
    std::set<int> majors;
    for (auto [x, y] : lit) {
        if (xMajor) {
            majors.insert(x);
            // For (9, 4), two columns on from the start the true line is at 50 + 4 * 2 / 9 =
            // 50.89, so row 51 is accepted and row 50 is not.
            const double exact = from.y + double(lc.dy) * (x - from.x) / lc.dx;
            EXPECT_LE(std::abs(y - exact), 0.5) << x << ',' << y;
        } else {
            majors.insert(y);
            const double exact = from.x + double(lc.dx) * (y - from.y) / lc.dy;
            EXPECT_LE(std::abs(x - exact), 0.5) << x << ',' << y;
        }
    }
    // There are n pixels and n different positions along the main axis, so no step is skipped and
    // none has two pixels.
    EXPECT_EQ(static_cast<int>(majors.size()), n) << "one pixel per step";
}

// The cases cover both directions of each axis, all eight octants, the four diagonals, one very
// steep line and the shortest slanted one.
INSTANTIATE_TEST_SUITE_P(Octants, ThinLine,
    ::testing::Values(LineCase{9, 0}, LineCase{9, 4}, LineCase{4, 9}, LineCase{0, 9}, LineCase{-4, 9},
                      LineCase{-9, 4}, LineCase{-9, 0}, LineCase{-9, -4}, LineCase{-4, -9}, LineCase{0, -9},
                      LineCase{4, -9}, LineCase{9, -4}, LineCase{7, 7}, LineCase{-7, 7}, LineCase{-7, -7},
                      LineCase{7, -7}, LineCase{2, -44}, LineCase{1, 1}),
    [](const auto& info) { return lineName(info.param); });

TEST(ThinLine, HalfwayGoesToTheUpperOrLeftPixel)
{
    // (0,0)-(4,1) passes x = 2 at y = 0.5; (0,0)-(1,4) passes y = 2 at x = 0.5.
    RasterCanvas c = blank(8, 8);
    c.pen = {InkA, 1};
    c.MoveTo(0, 0);
    c.LineTo(4, 1);
    EXPECT_EQ(pixelsOf(c, InkA), (PixelSet{{0, 0}, {1, 0}, {2, 0}, {3, 1}}));

    // The same line drawn backwards: the tie at x = 2 still goes to row 0, so rounding does not
    // depend on the direction. Only the end that is left out changes.
    c = blank(8, 8);
    c.pen = {InkA, 1};
    c.MoveTo(4, 1);
    c.LineTo(0, 0);
    EXPECT_EQ(pixelsOf(c, InkA), (PixelSet{{4, 1}, {3, 1}, {2, 0}, {1, 0}}));

    c = blank(8, 8);
    c.pen = {InkA, 1};
    c.MoveTo(0, 0);
    c.LineTo(1, 4);
    EXPECT_EQ(pixelsOf(c, InkA), (PixelSet{{0, 0}, {0, 1}, {0, 2}, {1, 3}}));
}

TEST(ThinLine, ZeroLengthDrawsNothingAndClips)
{
    RasterCanvas c = blank(5, 5);
    c.pen = {InkA, 1};
    c.MoveTo(2, 2);
    // The start is also the excluded end, so nothing is left to paint.
    c.LineTo(2, 2);
    EXPECT_TRUE(pixelsOf(c, InkA).empty());
    c.MoveTo(-3, 1);
    c.LineTo(9, 1);
    // The line runs from x = -3 to 8, of which columns 0 to 4 are on the canvas.
    EXPECT_EQ(pixelsOf(c, InkA).size(), 5u);
}

TEST(ThinLine, PolylineSharesItsJoints)
{
    RasterCanvas c = blank(10, 10);
    c.pen = {0x444444, 1};
    c.MoveTo(8, 1);
    c.LineTo(1, 1);
    c.LineTo(1, 8);
    // The corner (1, 8) was left out by the segment that ended there, so it is painted by the next
    // one, in the new colour.
    c.pen.Color = 0xEEEEEE;
    c.LineTo(8, 8);
    // This closes the square but stops short of (8, 1), which therefore keeps the first colour.
    // The ranges checked below differ by one for this reason.
    c.LineTo(8, 1);
    for (int x = 1; x <= 8; ++x)
        EXPECT_EQ(c.pixel(x, 1), 0x444444u) << x;
    for (int y = 1; y <= 7; ++y)
        EXPECT_EQ(c.pixel(1, y), 0x444444u) << y;
    for (int x = 1; x <= 7; ++x)
        EXPECT_EQ(c.pixel(x, 8), 0xEEEEEEu) << x;
    for (int y = 2; y <= 8; ++y)
        EXPECT_EQ(c.pixel(8, y), 0xEEEEEEu) << y;
}

// Both ends of each range are included here, unlike the rectangles passed to the canvas.
PixelSet rowsAndColumns(int x0, int x1, int y0, int y1)
{
    PixelSet s;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            s.insert({x, y});
    return s;
}

TEST(WideLine, WidthThreeHorizontalWithRoundEnds)
{
    RasterCanvas c = blank(30, 30);
    c.pen = {InkA, 3};
    c.MoveTo(10, 10);
    c.LineTo(20, 10);
    PixelSet want = rowsAndColumns(9, 21, 9, 11); // caps reach one pixel past each end
    EXPECT_EQ(pixelsOf(c, InkA), want);
}

TEST(WideLine, WidthTwoCoversTwoRowsAndBothEnds)
{
    RasterCanvas c = blank(30, 30);
    c.pen = {InkA, 2};
    c.MoveTo(10, 10);
    c.LineTo(20, 10);
    // Rows 9 and 10 along the segment; of the round caps only the outline
    // points facing left or up count, so the left end gains one pixel.
    PixelSet want = rowsAndColumns(10, 20, 9, 10);
    want.insert({9, 10});
    EXPECT_EQ(pixelsOf(c, InkA), want);

    c = blank(30, 30);
    c.pen = {InkA, 2};
    c.MoveTo(10, 20);
    c.LineTo(10, 5);
    // Drawn upwards, the line gains its extra pixel at the top, which is now its end rather than
    // its start. The side it faces decides, not the drawing order.
    want = rowsAndColumns(9, 10, 5, 20);
    want.insert({10, 4});
    EXPECT_EQ(pixelsOf(c, InkA), want);
}

class WideSlanted : public ::testing::TestWithParam<std::pair<int, LineCase>> {};

// Every pixel clearly inside the round-ended band is painted, none clearly outside.
TEST_P(WideSlanted, BandOfTheRightWidth)
{
    const int width = GetParam().first;
    const LineCase lc = GetParam().second;
    RasterCanvas c = blank(100, 100);
    const Point a{50, 50};
    const Point b{a.x + lc.dx, a.y + lc.dy};
    c.pen = {InkA, width};
    c.MoveTo(a.x, a.y);
    c.LineTo(b.x, b.y);
    // A wide line paints both of its end points, unlike a line of width one.
    EXPECT_EQ(c.pixel(a.x, a.y), InkA);
    EXPECT_EQ(c.pixel(b.x, b.y), InkA);
    const double half = width / 2.0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            const double vx = x - a.x, vy = y - a.y;
            const double len2 = double(lc.dx) * lc.dx + double(lc.dy) * lc.dy;
            // This is how far along the segment the pixel projects, from 0 at the start to 1 at
            // the end. Clamping it makes pixels beyond an end measure their distance to that end
            // point, which is what gives the band round caps.
            double t = (vx * lc.dx + vy * lc.dy) / len2;
            t = std::clamp(t, 0.0, 1.0);
            // With width 3 and (15, 20), the pixel one right of and one above the start projects
            // to -5 / 625, is clamped to 0 and lies 1.41 away. That is less than 1.5, so it must
            // be painted.
            const double d = std::hypot(x - (a.x + t * lc.dx), y - (a.y + t * lc.dy));
            // Pixels exactly on the band's edge are left unchecked; the straight lines of width
            // two above settle which of those belong to it.
            if (d < half - 1e-9) {
                EXPECT_EQ(c.pixel(x, y), InkA) << x << ',' << y;
            } else if (d > half + 1e-9) {
                EXPECT_EQ(c.pixel(x, y), Paper) << x << ',' << y;
            }
        }
}

INSTANTIATE_TEST_SUITE_P(Slants, WideSlanted,
    ::testing::Values(std::pair{3, LineCase{-24, -16}}, std::pair{2, LineCase{-24, -16}}, std::pair{3, LineCase{15, 20}},
                      std::pair{2, LineCase{33, -27}}, std::pair{2, LineCase{-10, 10}}, std::pair{3, LineCase{0, 0}}),
    [](const auto& info) { return "w" + std::to_string(info.param.first) + "_" + lineName(info.param.second); });

TEST(Ellipse, FourByFourDiscWithoutCorners)
{
    RasterCanvas c = blank(100, 100);
    c.pen = {InkA, 1};
    c.brush = {0x00FF00, BrushStyle::Solid};
    // The box covers columns 49 to 52 and rows 69 to 72. Of its 16 pixels, 4 are filled inside, 4
    // corners stay white and 8 form the outline.
    c.Ellipse(49, 69, 53, 73);
    const PixelSet ring = pixelsOf(c, InkA);
    const PixelSet inner = pixelsOf(c, 0x00FF00);
    EXPECT_EQ(inner, rowsAndColumns(50, 51, 70, 71));
    PixelSet want = rowsAndColumns(49, 52, 69, 72);
    for (auto p : inner)
        want.erase(p);
    for (auto corner : {std::pair{49, 69}, std::pair{52, 69}, std::pair{49, 72}, std::pair{52, 72}})
        want.erase(corner);
    EXPECT_EQ(ring, want);
}

TEST(Ellipse, InscribedInTheExclusiveBox)
{
    RasterCanvas c = blank(40, 40);
    // Pen and brush share one colour, so outline and interior come back as a single set.
    c.pen = {InkA, 1};
    c.brush = {InkA, BrushStyle::Solid};
    c.Ellipse(10, 12, 30, 20);
    const PixelSet lit = pixelsOf(c, InkA);
    // The starting values lie outside the canvas, so an ellipse that painted nothing would fail
    // the checks on its limits.
    int minX = 99, maxX = -1, minY = 99, maxY = -1;
    for (auto [x, y] : lit) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
        // The box covers columns 10 to 29 and rows 12 to 19, so a column mirrors to 10 + 29 - x
        // and a row to 12 + 19 - y.
        EXPECT_TRUE(lit.count({39 - x, y})) << "symmetric about x = 19.5";
        EXPECT_TRUE(lit.count({x, 31 - y})) << "symmetric about y = 15.5";
    }
    EXPECT_EQ(minX, 10);
    EXPECT_EQ(maxX, 29);
    EXPECT_EQ(minY, 12);
    EXPECT_EQ(maxY, 19);
    EXPECT_EQ(c.pixel(10, 12), Paper) << "corner of the box lies outside";
    EXPECT_EQ(c.pixel(20, 16), InkA) << "solid inside";
}

bool onHatch(int x, int y)
{
    // Adding 8 before the second remainder is needed because C++ gives a negative remainder for a
    // negative difference. Pixel (3, 4) has difference -1, which becomes 7 and misses the first
    // diagonal, but its sum of 7 puts it on the second.
    return ((x - y) % 8 + 8) % 8 == 0 || ((x + y) % 8 + 8) % 8 == 7;
}

TEST(DiagCross, HatchIsAlignedToTheOriginAndLeavesOtherPixels)
{
    constexpr TColor Under = 0x345678;
    RasterCanvas c = blank(64, 64);
    c.brush = {Under, BrushStyle::Solid};
    c.FillRect({0, 0, 64, 64});
    c.pen = {InkA, 1};
    c.brush = {0x00FF00, BrushStyle::DiagCross};
    // The box starts at (3, 5), which is no multiple of 8, so a pattern that started at the shape
    // instead of the canvas origin would fail.
    c.Ellipse(3, 5, 61, 59);
    int hatched = 0;
    int untouched = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const TColor p = c.pixel(x, y);
            if (p == 0x00FF00) {
                EXPECT_TRUE(onHatch(x, y)) << x << ',' << y;
                ++hatched;
            } else if (p == Under && x > 10 && x < 54 && y > 12 && y < 52 && !onHatch(x, y)) {
                ++untouched;
            }
            // Well inside, every hatch pixel is painted.
            if (x > 20 && x < 44 && y > 20 && y < 44 && onHatch(x, y)) {
                EXPECT_EQ(p, 0x00FF00u) << x << ',' << y;
            }
        }
    // Without these minimum counts, an ellipse with hardly any hatching could still get through
    // part of the checks above.
    EXPECT_GT(hatched, 100);
    EXPECT_GT(untouched, 500);
}

TEST(DiagCross, FillRectHatchesOnlyThePatternPixels)
{
    RasterCanvas c = blank(20, 20);
    c.brush = {InkA, BrushStyle::DiagCross};
    c.FillRect({3, 2, 17, 19});
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            const bool inside = x >= 3 && x < 17 && y >= 2 && y < 19;
            // Pixels between the hatch lines keep the white they had, just like those outside the
            // rectangle.
            EXPECT_EQ(c.pixel(x, y), inside && onHatch(x, y) ? InkA : Paper) << x << ',' << y;
        }
}

// Each pixel gets a value of its own as long as the width stays below 256, so a copy from the
// wrong place shows. The values start at 1, and on these small canvases none of them equals white.
RasterCanvas numbered(int w, int h)
{
    RasterCanvas c(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            c.setPixel(x, y, static_cast<TColor>(y * 256 + x + 1));
    return c;
}

TEST(CopyRect, OneToOneClippedToTheDestination)
{
    const RasterCanvas src = numbered(10, 10);
    RasterCanvas dst = blank(6, 6);
    dst.CopyRect({0, 0, 10, 10}, src, {0, 0, 10, 10});
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            ASSERT_EQ(dst.pixel(x, y), src.pixel(x, y)) << x << ',' << y;
}

TEST(CopyRect, OffsetAndClippedToTheSource)
{
    const RasterCanvas src = numbered(10, 10);
    RasterCanvas dst = blank(12, 12);
    // Source block (6..11, 7..11) reaches past the source: only 6..9, 7..9 exist.
    dst.CopyRect({1, 2, 7, 7}, src, {6, 7, 12, 12});
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            // Source columns 6 to 9 land on 1 to 4 and rows 7 to 9 on 2 to 4. The rest of the
            // destination block has no source and stays white.
            const bool copied = x >= 1 && x < 5 && y >= 2 && y < 5;
            // The offset is 6 - 1 = 5 across and 7 - 2 = 5 down.
            const TColor want = copied ? src.pixel(x + 5, y + 5) : Paper;
            ASSERT_EQ(dst.pixel(x, y), want) << x << ',' << y;
        }
}

TEST(CopyRect, NegativeDestinationIsClipped)
{
    const RasterCanvas src = numbered(8, 8);
    RasterCanvas dst = blank(8, 8);
    dst.CopyRect({-2, -3, 6, 5}, src, {0, 0, 8, 8});
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool copied = x < 6 && y < 5;
            // Cutting off the two columns and three rows outside the canvas must move the source
            // start along with them: destination (0, 0) gets source (2, 3), not (0, 0).
            ASSERT_EQ(dst.pixel(x, y), copied ? src.pixel(x + 2, y + 3) : Paper) << x << ',' << y;
        }
}

TEST(TextOut, OpaqueCellOnlyUnderASolidBrush)
{
    RasterCanvas c = blank(10, 10);
    c.TextOut(1, 1, "x"); // no text backend: nothing happens
    test::FakeTextRasterizer text;
    text.record = true;
    c.text = &text;
    c.font.Height = 11;
    c.brush = {0xBBBBBB, BrushStyle::Solid};
    // The position lies outside the 10 x 10 canvas and still reaches the rasterizer unchanged, so
    // the canvas does not clip or reject text itself.
    c.TextOut(65, 46, "05");
    c.brush.Style = BrushStyle::DiagCross;
    c.TextOut(2, 3, "7");
    ASSERT_EQ(text.calls.size(), 2u);
    EXPECT_EQ(text.calls[0].text, "05");
    EXPECT_EQ(text.calls[0].x, 65);
    EXPECT_EQ(text.calls[0].y, 46);
    EXPECT_EQ(text.calls[0].height, 11);
    // The solid brush asks for a filled cell in its own colour behind the text; the hatched one
    // leaves what is underneath visible.
    EXPECT_TRUE(text.calls[0].opaque);
    EXPECT_EQ(text.calls[0].background, 0xBBBBBBu);
    EXPECT_FALSE(text.calls[1].opaque);
}

} // namespace
} // namespace zentik
