// The colour pattern on the screen: the first one after start, and which
// actions draw the next one of the sequence.
#include "main_window.h"

#include <gtest/gtest.h>

namespace zentik::e2e::picker {
namespace {

struct Square {
    int x, y;  // top-left of the square inside the pattern
    Rgb colour;
};

// The first pattern of every run, square by square.
constexpr Square kFirstPattern[] = {
    {0, 0, {219, 8, 0}},      {0, 10, {171, 69, 51}},   {0, 20, {94, 41, 81}},
    {0, 30, {121, 20, 108}},  {0, 40, {15, 214, 17}},   {0, 50, {93, 233, 74}},
    {0, 120, {210, 226, 125}}, {10, 0, {36, 35, 5}},    {120, 120, {206, 228, 48}},
};

// Neighbouring squares of different colours, so that a square one pixel too
// big or too small shows in a pixel-by-pixel comparison.
bool neighboursDiffer(const PatternModel::Pattern& p)
{
    for (std::size_t c = 0; c < 13; ++c)
        for (std::size_t r = 0; r < 13; ++r)
            if ((c + 1 < 13 && p[c][r] == p[c + 1][r]) || (r + 1 < 13 && p[c][r] == p[c][r + 1])) return false;
    return true;
}

class PickerE2ePattern : public ::testing::Test {
protected:
    Desktop desktop{DesktopOptions{.tray = false}};
};

TEST_F(PickerE2ePattern, FirstPatternShowsTheKnownSquaresEachExactlyTenByTen)
{
    App app(desktop, zentikOptions());
    MainWindow w(desktop, app);
    ASSERT_EQ(w.area(), (Rect{kLeft, kTop, 370, 153}));
    ASSERT_TRUE(w.waitForPatternSquare(0, 0, kFirstPattern[0].colour)) << w.patternSquare(0, 0);

    const Image shown = w.patternImage();
    for (const Square& s : kFirstPattern) {
        SCOPED_TRACE(::testing::Message() << "square " << s.x << "," << s.y);
        // Every pixel of the square, not only its centre.
        for (int y = s.y; y < s.y + 10; ++y)
            for (int x = s.x; x < s.x + 10; ++x) ASSERT_EQ(shown.at(x, y), s.colour) << "pixel " << x << "," << y;
    }

    PatternModel model;
    const auto first = model.next();
    ASSERT_TRUE(neighboursDiffer(first));
    EXPECT_EQ(comparePattern(shown, first), "");
    for (const Rgb& p : shown.pixels) EXPECT_TRUE(p.r != 255 && p.g != 255 && p.b != 255) << p;

    // The pattern ends where the image ends: the ring of pixels round it shows
    // none of the colours of the squares it touches.
    const Image ring = desktop.x().grab({w.area().x + imgColorPatan.x - 1, w.area().y + imgColorPatan.y - 1, 132, 132});
    for (int i = 0; i < 130; ++i) {
        EXPECT_NE(ring.at(i + 1, 0), shown.at(i, 0)) << "above column " << i;
        EXPECT_NE(ring.at(i + 1, 131), shown.at(i, 129)) << "below column " << i;
        EXPECT_NE(ring.at(0, i + 1), shown.at(0, i)) << "left of row " << i;
        EXPECT_NE(ring.at(131, i + 1), shown.at(129, i)) << "right of row " << i;
    }
}

TEST_F(PickerE2ePattern, PenButtonDrawsNoPatternAndPatternButtonDrawsTheNext)
{
    App app(desktop, zentikOptions());
    MainWindow w(desktop, app);
    ASSERT_TRUE(w.waitForPatternSquare(0, 0, kFirstPattern[0].colour));
    const Rgb off = w.statusBar();
    ASSERT_NE(off, kYellow);

    // Picker on and off again: two pen clicks.
    w.click(bbtnpen);
    ASSERT_TRUE(w.waitForStatusBar(kYellow));
    w.click(bbtnpen);
    ASSERT_TRUE(w.waitForStatusBar(off));

    // Had a pen click drawn a pattern, this one would be the third or later.
    w.click(bbtnIroPatan);
    PatternModel model;
    model.next();
    const auto second = model.next();
    ASSERT_EQ(second[0][0], kSecondTopLeft);
    ASSERT_NE(model.next()[0][0], kSecondTopLeft);
    ASSERT_TRUE(w.waitForPatternSquare(0, 0, kSecondTopLeft)) << w.patternSquare(0, 0);
    EXPECT_EQ(comparePattern(w.patternImage(), second), "");
}

}  // namespace
}  // namespace zentik::e2e::picker
