/*
 * Checks where the magnifier window goes for a given pointer and monitor, and how far an arrow key
 * steps the pointer. A table fixes the window's exact top-left corner for typical spots, edges and
 * a monitor too small for it; a sweep over the second monitor then tests the same function for
 * clearance and bounds. The arrow keys have a table of their own.
 */
#include "picker/magnifier_placement.h"
#include "colour/pointer_step.h"

#include <gtest/gtest.h>

#include <ostream>

namespace zentik {
namespace {

struct PlacementCase {
    const char* name;
    Point pointer;
    Rect screen;
    Point expected;
    friend void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.name; }
};

constexpr int kW = 120;
constexpr int kH = 140;
constexpr Rect kScreen{0, 0, 1280, 1024};
// Right and Bottom lie just outside the monitor: this one ends at column 2079 and row 599.
constexpr Rect kSecond{1280, 0, 1280 + 800, 600}; // a monitor to the right of the first

// Below right, the corner is 17 past the pointer: 600 gives 617. Flipped, the window ends 16
// before it: 1200 - 16 - 120 = 1064. A pointer at x = 1143 still fits, as 1160 + 120 = 1280; at
// 1144 it flips to 1008.
const PlacementCase kCases[] = {
    {"middle: below right", {600, 500}, kScreen, {617, 517}},
    {"right edge: flipped left", {1200, 500}, kScreen, {1200 - 16 - kW, 517}},
    {"bottom edge: flipped up", {600, 1000}, kScreen, {617, 1000 - 16 - kH}},
    {"bottom-right corner: both flipped", {1279, 1023}, kScreen, {1279 - 16 - kW, 1023 - 16 - kH}},
    {"top-left corner", {0, 0}, kScreen, {17, 17}},
    {"just fits on the right", {1280 - 17 - kW, 10}, kScreen, {1280 - kW, 27}},
    {"one short on the right", {1280 - 16 - kW, 10}, kScreen, {1280 - 32 - 2 * kW, 27}},
    {"second monitor, its left edge", {1280, 300}, kSecond, {1297, 317}},
    {"second monitor, its right edge", {2079, 599}, kSecond, {2079 - 16 - kW, 599 - 16 - kH}},
    // Too narrow for either side: the roomier side, still clear of the pointer.
    {"narrow monitor", {50, 50}, Rect{0, 0, 100, 100}, {67, 67}},
    {"narrow monitor, right half", {60, 60}, Rect{0, 0, 100, 100}, {60 - 16 - kW, 60 - 16 - kH}},
};

class Placement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(Placement, BesideThePointer)
{
    const PlacementCase& c = GetParam();
    const Point p = magnifierPosition(c.pointer, kW, kH, c.screen);
    EXPECT_EQ(p, c.expected) << p.x << "," << p.y;
}

INSTANTIATE_TEST_SUITE_P(Cases, Placement, ::testing::ValuesIn(kCases));

// Everywhere on a monitor: the window never covers the pointer nor any pixel of the
// 15 x 15 square it magnifies, and stays on the monitor wherever it fits.
TEST(Placement, NeverUnderThePointerOrItsSquare)
{
    const int half = kMagnifierSpan / 2;
    for (int y = kSecond.Top; y < kSecond.Bottom; y += 7) {
        for (int x = kSecond.Left; x < kSecond.Right; x += 7) {
            const Point p = magnifierPosition({x, y}, kW, kH, kSecond);
            // Stricter than not overlapping, which needs a gap on one axis only: the window must
            // clear the square both sideways and up or down.
            const bool apartX = p.x > x + half || p.x + kW <= x - half;
            const bool apartY = p.y > y + half || p.y + kH <= y - half;
            ASSERT_TRUE(apartX && apartY) << x << "," << y;
            ASSERT_GE(p.x, kSecond.Left);
            ASSERT_LE(p.x + kW, kSecond.Right);
            ASSERT_GE(p.y, kSecond.Top);
            ASSERT_LE(p.y + kH, kSecond.Bottom);
        }
    }
}

TEST(PointerStep, OneOrTenEachWay)
{
    const struct {
        ArrowKey key;
        bool shift;
        Point step;
    } steps[] = {
        {ArrowKey::Left, false, {-1, 0}}, {ArrowKey::Right, false, {1, 0}},
        {ArrowKey::Up, false, {0, -1}},   {ArrowKey::Down, false, {0, 1}},
        {ArrowKey::Left, true, {-10, 0}}, {ArrowKey::Right, true, {10, 0}},
        {ArrowKey::Up, true, {0, -10}},   {ArrowKey::Down, true, {0, 10}},
    };
    for (const auto& s : steps)
        EXPECT_EQ(pointerStep(s.key, s.shift), s.step) << static_cast<int>(s.key) << s.shift;
}

} // namespace
} // namespace zentik
