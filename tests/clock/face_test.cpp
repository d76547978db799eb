// Pixels of a whole rendered face, with the real text backend.
#include "clock/face.h"
#include "raster/qt_text.h"
#include "support/fakes/fake_clock.h"
#include "support/qt_app_environment.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <vector>

namespace zentik {
namespace {

using test::FakeClock;

// GoogleTest takes ownership of the environment and sets it up before the first test runs. The
// pointer exists so that the registration happens during static initialisation, ahead of main.
[[maybe_unused]] auto* const qtApp = ::testing::AddGlobalTestEnvironment(
    new test::QtAppEnvironment<QGuiApplication>(installFontSubstitutions));

// The low byte is red and the third byte blue: 0xFFCC88 is red 136, green 204, blue 255. Read as
// 0xRRGGBB, HandBlue would look red and SecondRed blue.
constexpr TColor Dial = 0xFFCC88;
constexpr TColor Ink = 0x119911;
constexpr TColor Grey = 0xBBBBBB;
constexpr TColor Dark = 0x444444;
constexpr TColor Light = 0xEEEEEE;
constexpr TColor Mark = 0x111111;
constexpr TColor HandBlue = 0x992211;
constexpr TColor SecondRed = 0x112299;

// Each test gets its own rasterizer and face, so no cached dial or mask carries over between
// tests. The face's bitmap holds a pointer to text, so text must stay alive for as long as the
// face is drawn.
class ClockFaceTest : public ::testing::Test {
protected:
    void SetUp() override { InitClockFace(face, text); }

    // Returns a reference to the face's own bitmap, not a copy: a second draw changes what an
    // earlier result shows. Pixels to be compared across draws must be copied out first, as
    // dateBox does.
    const RasterCanvas& draw(ClockTime t, int day = 1, TColor dial = Dial, TColor numerals = Ink)
    {
        FakeClock clock(t, day);
        DrawClockFace(face, dial, numerals, clock);
        return face.ClockBitmap;
    }

    QtTextRasterizer text;
    ClockFace face;
};

// 10:50:00: hands up and to the left, tail straight down; nothing crosses
// the date box, the 3 o'clock marks or the lower left of the dial.
constexpr ClockTime QuietTime{10, 50, 0, 0};

// 103 is 2 * 51 + 1: the centre pixel 51 has 51 pixels on either side.
TEST_F(ClockFaceTest, InitGivesA103PixelSquare)
{
    EXPECT_EQ(face.ClockBitmap.width(), 103);
    EXPECT_EQ(face.ClockBitmap.height(), 103);
    EXPECT_EQ(face.ClockBitmap.text, &text);
}

// The frame takes x 64 to 80 and y 45 to 57, which leaves x 65 to 79 and y 46 to 56 for the day.
// The loop ends matter where the two tones meet: (80, 45) is still dark, while (64, 57) is already
// light.
TEST_F(ClockFaceTest, DateBoxFrameIsSunken)
{
    const RasterCanvas& c = draw(QuietTime);
    for (int x = 64; x <= 80; ++x)
        EXPECT_EQ(c.pixel(x, 45), Dark) << "top x=" << x;
    for (int y = 45; y <= 56; ++y)
        EXPECT_EQ(c.pixel(64, y), Dark) << "left y=" << y;
    for (int x = 64; x <= 79; ++x)
        EXPECT_EQ(c.pixel(x, 57), Light) << "bottom x=" << x;
    EXPECT_EQ(c.pixel(64, 57), Light);
    for (int y = 46; y <= 57; ++y)
        EXPECT_EQ(c.pixel(80, y), Light) << "right y=" << y;
    // The end of the last line is not drawn, and nothing spills outside.
    EXPECT_EQ(c.pixel(80, 44), Dial);
    EXPECT_EQ(c.pixel(81, 57), Dial);
    EXPECT_EQ(c.pixel(63, 50), Dial);
    EXPECT_EQ(c.pixel(70, 58), Dial);
    // Grey fill where the day number leaves it alone: the right column of the fill.
    EXPECT_EQ(c.pixel(79, 46), Grey);
    EXPECT_EQ(c.pixel(79, 56), Grey);
}

// Mark 15 has its point at (98, 51), the top left of the square: 51 + 47 = 98, and size 2 covers x
// 98 to 99 and y 51 to 52. The four dial pixels around it catch a shift or a larger size.
TEST_F(ClockFaceTest, FiveMinuteMarkIsATwoByTwoSquare)
{
    const RasterCanvas& c = draw(QuietTime);
    for (int y = 51; y <= 52; ++y)
        for (int x = 98; x <= 99; ++x)
            EXPECT_EQ(c.pixel(x, y), Mark) << x << ',' << y;
    EXPECT_EQ(c.pixel(97, 51), Dial);
    EXPECT_EQ(c.pixel(100, 51), Dial);
    EXPECT_EQ(c.pixel(98, 50), Dial);
    EXPECT_EQ(c.pixel(98, 53), Dial);
}

// Mark 16, just below the 3 o'clock square: its point (97, 55) is the one pixel painted, so all
// four neighbours keep the dial colour.
TEST_F(ClockFaceTest, OnePixelMarkIsASinglePixel)
{
    const RasterCanvas& c = draw(QuietTime);
    EXPECT_EQ(c.pixel(97, 55), Mark);
    EXPECT_EQ(c.pixel(98, 55), Dial);
    EXPECT_EQ(c.pixel(97, 56), Dial);
    EXPECT_EQ(c.pixel(96, 55), Dial);
    EXPECT_EQ(c.pixel(97, 54), Dial);
}

// The dot reaches two pixels up and left of TailEnd but one down and right: (51, 71) gives x 49 to
// 52 and y 69 to 72.
TEST_F(ClockFaceTest, TailDotSpansFourByFourAtMidnight)
{
    const RasterCanvas& c = draw({0, 0, 0, 0});
    ASSERT_EQ(face.hands.TailEnd, (Point{51, 71}));
    // The outline reaches each side of the 4 x 4 box.
    EXPECT_EQ(c.pixel(49, 70), SecondRed);
    EXPECT_EQ(c.pixel(52, 71), SecondRed);
    EXPECT_EQ(c.pixel(50, 69), SecondRed);
    EXPECT_EQ(c.pixel(51, 72), SecondRed);
    for (int y = 64; y <= 78; ++y)
        for (int x = 44; x <= 58; ++x) {
            // Pixels of the dot and of the tail line in column 51 are skipped; the rest of this 15
            // by 15 window must be free of the second hand's colour.
            const bool inDot = x >= 49 && x <= 52 && y >= 69 && y <= 72;
            const bool onTail = x == 51 && y <= 70;
            if (!inDot && !onTail) {
                EXPECT_NE(c.pixel(x, y), SecondRed) << x << ',' << y;
            }
        }
}

// The hour hand is 30 long, so at three it runs from (51, 51) to x = 81, right through the box.
// Blue from x 64 to 80 includes both frame columns, which shows that the hand is painted after the
// date box.
TEST_F(ClockFaceTest, HourHandCrossesTheDateBoxAtThree)
{
    const RasterCanvas& c = draw({3, 0, 0, 0});
    ASSERT_EQ(face.hands.HourEnd, (Point{81, 51}));
    for (int x = 64; x <= 80; ++x)
        EXPECT_EQ(c.pixel(x, 51), HandBlue) << "x=" << x;
    // Width 3: one row either side, and it stops short of the "3" at x = 85.
    EXPECT_EQ(c.pixel(70, 50), HandBlue);
    EXPECT_EQ(c.pixel(70, 52), HandBlue);
    EXPECT_NE(c.pixel(70, 49), HandBlue);
    EXPECT_NE(c.pixel(70, 53), HandBlue);
    for (int x = 84; x <= 90; ++x)
        EXPECT_NE(c.pixel(x, 51), HandBlue) << "x=" << x;
}

TEST_F(ClockFaceTest, SecondHandIsDrawnOverTheOtherHands)
{
    // At midnight all three hands point up: the second hand's column wins.
    const RasterCanvas& c = draw({0, 0, 0, 0});
    // Rows 22 to 50 lie between the hour hand's end at y = 21 and the centre, so all three hands
    // overlap in this stretch.
    for (int y = 22; y <= 50; ++y)
        EXPECT_EQ(c.pixel(51, y), SecondRed) << "y=" << y;
    // The minute hand shows beside it where the hour hand also lies.
    EXPECT_EQ(c.pixel(50, 40), HandBlue);
}

// Copies the 15 by 11 cell inside the frame, row by row, so that the result survives the next draw
// into the same bitmap.
std::vector<TColor> dateBox(const RasterCanvas& c)
{
    std::vector<TColor> pixels;
    for (int y = 46; y < 57; ++y)
        for (int x = 65; x < 80; ++x)
            pixels.push_back(c.pixel(x, y));
    return pixels;
}

TEST_F(ClockFaceTest, DayNumberIsTwoDigitsOnGrey)
{
    const std::vector<TColor> fifth = dateBox(draw(QuietTime, 5));
    const std::vector<TColor> thirtyFirst = dateBox(draw(QuietTime, 31));
    const std::vector<TColor> firstAgain = dateBox(draw(QuietTime, 1));
    EXPECT_NE(fifth, thirtyFirst);
    EXPECT_NE(fifth, firstAgain);
    // Black digits on the grey cell, nothing else inside the box.
    int black = 0;
    // Exact equality with one of two colours also rules out blended edge pixels.
    for (TColor p : fifth) {
        EXPECT_TRUE(p == 0x000000 || p == Grey) << std::hex << p;
        black += p == 0x000000;
    }
    // An empty grey cell would pass the loop above, so some black is required too.
    EXPECT_GT(black, 10);
}

// The whole cell must match between a black-on-black face and the usual colours, so neither colour
// argument may reach the digits or their grey ground.
TEST_F(ClockFaceTest, DayNumberStaysBlackWhateverTheSlots)
{
    const std::vector<TColor> a = dateBox(draw(QuietTime, 17, 0x000000, 0x000000));
    const std::vector<TColor> b = dateBox(draw(QuietTime, 17, Dial, Ink));
    EXPECT_EQ(a, b);
}

TEST_F(ClockFaceTest, ClockIsReadOnceForTimeThenForDayAfterTheDateBox)
{
    FakeClock clock(QuietTime, 9);
    clock.recordOrder = true;
    // No colour used here sets the top byte, so if the hook did not run, these start values would
    // fail the comparisons at the end.
    TColor frameCornerAtDayRead = 0xFFFFFFFF;
    TColor markAtDayRead = 0xFFFFFFFF;
    // Runs in the middle of DrawClockFace, when the day is asked for, and samples the unfinished
    // picture.
    clock.onDayRead = [&] {
        frameCornerAtDayRead = face.ClockBitmap.pixel(64, 45);
        markAtDayRead = face.ClockBitmap.pixel(98, 51);
    };
    // Leave something other than the frame and the marks at the watched pixels.
    face.ClockBitmap.setPixel(64, 45, 0x123456);
    face.ClockBitmap.setPixel(98, 51, 0x123456);
    DrawClockFace(face, Dial, Ink, clock);
    EXPECT_EQ(clock.timeCalls, 1);
    EXPECT_EQ(clock.dayCalls, 1);
    EXPECT_EQ(clock.order, (std::vector<char>{'t', 'd'}));
    EXPECT_EQ(frameCornerAtDayRead, Dark) << "the frame is drawn before the day is read";
    EXPECT_EQ(markAtDayRead, Dial) << "the marks are drawn after the day is read";
}

TEST_F(ClockFaceTest, HandsFollowTheTimeReadAtTheStart)
{
    draw({10, 8, 30, 0});
    EXPECT_EQ(face.hands, ComputeHandEnds({10, 8, 30, 0}));
}

TEST_F(ClockFaceTest, EmptyDialAreaHasTheDialColour)
{
    const RasterCanvas& c = draw(QuietTime);
    for (int y = 53; y <= 62; ++y)
        for (int x = 20; x <= 40; ++x)
            ASSERT_EQ(c.pixel(x, y), Dial) << x << ',' << y;
    // This is the same bitmap as c, so from here on c shows the new colour as well.
    const RasterCanvas& other = draw(QuietTime, 1, 0x204060, Ink);
    EXPECT_EQ(other.pixel(30, 58), 0x204060u);
}

// Column and row 102 are what a 102-pixel picture leaves out. The 3 o'clock mark ends at 98 + 1 =
// 99, so cutting them off loses no drawing.
TEST_F(ClockFaceTest, LastColumnAndRowHoldOnlyDial)
{
    const RasterCanvas& c = draw({6, 45, 15, 250});
    for (int i = 0; i < 103; ++i) {
        EXPECT_EQ(c.pixel(102, i), Dial) << "y=" << i;
        EXPECT_EQ(c.pixel(i, 102), Dial) << "x=" << i;
    }
}

TEST_F(ClockFaceTest, PresentCopiesIntoThe102PixelPicture)
{
    draw({7, 20, 45, 100});
    RasterCanvas& bitmap = face.ClockBitmap;
    // (101, 101) is the last pixel copied. Its neighbours in column and row 102 get another
    // colour, so a copy shifted by one pixel in x or y would bring 0x0D0E0F into the picture's
    // corner.
    bitmap.setPixel(101, 101, 0x0A0B0C);
    bitmap.setPixel(102, 101, 0x0D0E0F);
    bitmap.setPixel(101, 102, 0x0D0E0F);
    RasterCanvas picture(PictureSize, PictureSize);
    PresentClockFace(face, picture);
    EXPECT_EQ(picture.pixel(101, 101), 0x0A0B0Cu);
    for (int y = 0; y < PictureSize; ++y)
        for (int x = 0; x < PictureSize; ++x)
            ASSERT_EQ(picture.pixel(x, y), bitmap.pixel(x, y)) << x << ',' << y;
}

// Each pixel of a cell falls into exactly one count, so the three add up to w * h.
struct CellStats {
    int ink = 0;
    int dial = 0;
    int other = 0;
};

CellStats cellStats(const RasterCanvas& c, int x0, int y0, int w, int h, TColor ink, TColor dial)
{
    CellStats s;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            const TColor p = c.pixel(x, y);
            // Ink is tested first: were ink and dial equal, each match would count as ink and dial
            // would stay 0.
            if (p == ink)
                ++s.ink;
            else if (p == dial)
                ++s.dial;
            else
                ++s.other;
        }
    return s;
}

TEST_F(ClockFaceTest, NumeralsInTheirColourOnDialCells)
{
    const RasterCanvas& c = draw(QuietTime);
    const Font numeralFont{"ＭＳ ゴシック", 16, true, Ink};
    const auto twelve = text.cellSize("12", numeralFont);
    ASSERT_EQ(twelve.height, 16);
    // At a whole minute the second hand runs up column 51 to y = 6, through this cell's rows 5 to
    // 20, so s12.other is left unchecked.
    const CellStats s12 = cellStats(c, 43, 5, twelve.width, 16, Ink, Dial);
    EXPECT_GT(s12.ink, 10);
    EXPECT_GT(s12.dial, 10);

    // The "3" cell is clear of marks and hands: only numeral and dial colour.
    const auto three = text.cellSize("3", numeralFont);
    const CellStats s3 = cellStats(c, 85, 44, three.width, 16, Ink, Dial);
    EXPECT_GT(s3.ink, 5);
    EXPECT_GT(s3.dial, 5);
    EXPECT_EQ(s3.other, 0);
}

TEST_F(ClockFaceTest, NumeralsVanishWhenBothSlotsAgree)
{
    const RasterCanvas& c = draw(QuietTime, 1, Dial, Dial);
    const Font numeralFont{"ＭＳ ゴシック", 16, true, Dial};
    const auto three = text.cellSize("3", numeralFont);
    // Ink is passed although the numeral was drawn in Dial: with Dial for both, the whole cell
    // would be counted as ink. Zero ink and zero other then mean that each pixel is dial.
    const CellStats s3 = cellStats(c, 85, 44, three.width, 16, Ink, Dial);
    EXPECT_EQ(s3.ink, 0);
    EXPECT_EQ(s3.other, 0);
}

// Later ticks reuse the dial drawn for the same colours: they must still give exactly
// the picture a fresh face gives, with nothing of an earlier tick's hands or day left.
TEST_F(ClockFaceTest, LaterTicksDrawExactlyWhatAFreshFaceDraws)
{
    struct Tick {
        ClockTime time;
        int day;
        TColor dial;
        TColor ink;
    };
    // The order of the rows matters, since one face draws them all. Row 2 changes time and day
    // under the same colours, rows 3 and 4 change one colour each, and row 5 goes back to the
    // first pair after others were in use.
    const Tick ticks[] = {
        {{10, 8, 30, 0}, 5, Dial, Ink},
        {{3, 0, 0, 0}, 31, Dial, Ink},        // same colours: the reused dial
        {{7, 20, 45, 100}, 9, 0x204060, Ink}, // new dial colour
        {{7, 20, 46, 100}, 9, 0x204060, 0x00FF00}, // new numeral colour
        {{23, 59, 59, 999}, 1, Dial, Ink},
    };
    for (const Tick& t : ticks) {
        FakeClock clock(t.time, t.day);
        DrawClockFace(face, t.dial, t.ink, clock);

        // The reference face has no earlier tick and its own rasterizer, so neither a reused dial
        // nor a cached mask can come from the face under test.
        ClockFace fresh;
        QtTextRasterizer freshText;
        InitClockFace(fresh, freshText);
        FakeClock freshClock(t.time, t.day);
        DrawClockFace(fresh, t.dial, t.ink, freshClock);

        for (int y = 0; y < 103; ++y)
            for (int x = 0; x < 103; ++x)
                ASSERT_EQ(face.ClockBitmap.pixel(x, y), fresh.ClockBitmap.pixel(x, y))
                    << "tick at day " << t.day << ", pixel " << x << ',' << y;
    }
}

} // namespace
} // namespace zentik
