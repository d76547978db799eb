/*
 * Checks the pixels at which hand ends and minute marks land, using tables of worked points and
 * rules that hold over whole ranges. Each table pairs a struct of inputs and expected results with
 * a parameterised test, and a stream operator or a name function identifies the failing row. Loops
 * then cover the size of all 60 marks, their left-right symmetry and the 12-hour repeat of the
 * hour hand. The tests share no state: each one passes plain values to the geometry functions and
 * compares what comes back, so they can run in any order.
 */
#include "clock/geometry.h"

#include "clock/extended.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <type_traits>

namespace zentik {

// Stands outside the unnamed namespace because GoogleTest finds it by argument-dependent lookup in
// Point's own namespace, and that lookup does not look into an unnamed namespace nested there.
// Without it a failure would print raw bytes.
std::ostream& operator<<(std::ostream& os, const Point& p)
{
    return os << '(' << p.x << ", " << p.y << ')';
}

namespace {

struct WorkedExample {
    ClockTime time;
    Point hour;
    Point minute;
    Point second;
    Point tail;
};

// Prints just the time, which is enough to tell the rows apart in a failure message. WorkedExample
// lives in the unnamed namespace, so its operator is found here.
std::ostream& operator<<(std::ostream& os, const WorkedExample& w)
{
    return os << w.time.Hour << ':' << w.time.Minute << ':' << w.time.Second << '.' << w.time.Millisecond;
}

class HandEndsTable : public ::testing::TestWithParam<WorkedExample> {};

TEST_P(HandEndsTable, MatchesTheWorkedExample)
{
    const WorkedExample& w = GetParam();
    const HandEnds e = ComputeHandEnds(w.time);
    EXPECT_EQ(e.HourEnd, w.hour);
    EXPECT_EQ(e.MinuteEnd, w.minute);
    EXPECT_EQ(e.SecondEnd, w.second);
    EXPECT_EQ(e.TailEnd, w.tail);
}

// Several rows rest on the extended-precision roundings: the hour hand at
// 1 o'clock and the tails at 16:00:05 and 20:40:40 land on whole numbers in
// exact arithmetic.
INSTANTIATE_TEST_SUITE_P(WorkedExamples, HandEndsTable,
    ::testing::Values(
        WorkedExample{{0, 0, 0, 0}, {51, 21}, {51, 8}, {51, 6}, {51, 71}},
        WorkedExample{{3, 0, 0, 0}, {81, 51}, {51, 8}, {51, 6}, {51, 71}},
        WorkedExample{{10, 8, 30, 0}, {27, 35}, {84, 24}, {51, 96}, {51, 31}},
        WorkedExample{{12, 0, 0, 500}, {51, 22}, {51, 9}, {53, 7}, {50, 70}},
        WorkedExample{{6, 45, 15, 250}, {40, 78}, {9, 50}, {95, 52}, {32, 51}},
        WorkedExample{{7, 20, 45, 100}, {32, 73}, {86, 75}, {7, 51}, {70, 51}},
        WorkedExample{{1, 0, 0, 0}, {66, 26}, {51, 8}, {51, 6}, {51, 71}},
        WorkedExample{{16, 0, 5, 0}, {76, 66}, {51, 9}, {73, 13}, {41, 68}},
        WorkedExample{{20, 40, 40, 0}, {22, 56}, {13, 69}, {13, 73}, {68, 42}},
        WorkedExample{{23, 59, 59, 999}, {51, 22}, {51, 9}, {51, 7}, {51, 70}},
        WorkedExample{{9, 0, 0, 0}, {21, 51}, {51, 8}, {51, 6}, {51, 71}}),
    [](const auto& info) {
        const ClockTime& t = info.param.time;
        // The longest name for a valid time has 13 characters, such as at_120000_500, so 48 bytes
        // leave ample room. Colons and dots are not allowed in test names, and two rows with the
        // same time would clash.
        char name[48];
        std::snprintf(name, sizeof name, "at_%02u%02u%02u_%03u", unsigned(t.Hour), unsigned(t.Minute),
                      unsigned(t.Second), unsigned(t.Millisecond));
        return std::string(name);
    });

struct MarkCase {
    int i;
    Point point;
    int size;
};

std::ostream& operator<<(std::ostream& os, const MarkCase& m)
{
    return os << "mark " << m.i;
}

class MinuteMarkTable : public ::testing::TestWithParam<MarkCase> {};

TEST_P(MinuteMarkTable, PointAndSize)
{
    const MarkCase& m = GetParam();
    const MinuteMark got = MinuteMarkPoint(m.i);
    EXPECT_EQ(got.point, m.point);
    EXPECT_EQ(got.size, m.size);
}

// Marks lie 47 from the centre, cut toward it. For mark 5, 47 * sin 30° = 23.5 gives x 51 + 23 =
// 74, and 47 * cos 30° = 40.7 gives y 51 - 40 = 11.
INSTANTIATE_TEST_SUITE_P(FiveMinuteMarks, MinuteMarkTable,
    ::testing::Values(MarkCase{0, {51, 4}, 2}, MarkCase{5, {74, 11}, 2}, MarkCase{10, {91, 28}, 2},
                      MarkCase{15, {98, 51}, 2}, MarkCase{20, {91, 74}, 2}, MarkCase{25, {74, 91}, 2},
                      MarkCase{30, {51, 98}, 2}, MarkCase{35, {28, 91}, 2}, MarkCase{40, {11, 74}, 2},
                      MarkCase{45, {4, 51}, 2}, MarkCase{50, {11, 28}, 2}, MarkCase{55, {28, 11}, 2}),
    [](const auto& info) { return "mark" + std::to_string(info.param.i); });

// These marks sit right beside the axes, where one coordinate is just short of the full 47: for
// mark 1, 47 * cos 6° = 46.74 is cut to 46, so y is 5 and not 4.
INSTANTIATE_TEST_SUITE_P(OnePixelMarks, MinuteMarkTable,
    ::testing::Values(MarkCase{1, {55, 5}, 1}, MarkCase{14, {97, 47}, 1}, MarkCase{16, {97, 55}, 1},
                      MarkCase{44, {5, 55}, 1}, MarkCase{46, {5, 47}, 1}, MarkCase{59, {47, 5}, 1}),
    [](const auto& info) { return "mark" + std::to_string(info.param.i); });

TEST(MinuteMarks, SizeIsTwoExactlyOnMultiplesOfFive)
{
    for (int i = 0; i < 60; ++i)
        EXPECT_EQ(MinuteMarkPoint(i).size, i % 5 == 0 ? 2 : 1) << "mark " << i;
}

// Marks 0 and 30 are their own mirror images, so the loop runs from 1 to 29. Mark 1 has x 55 and
// mark 59 has x 47, both 4 from 51; rounding down instead would put mark 59 at 46.
TEST(MinuteMarks, MirrorAcrossTheVerticalAxis)
{
    // Truncation toward zero keeps opposite marks the same distance from the centre.
    for (int i = 1; i < 30; ++i) {
        const Point a = MinuteMarkPoint(i).point;
        const Point b = MinuteMarkPoint(60 - i).point;
        EXPECT_EQ(a.x - ClockCenter.x, ClockCenter.x - b.x) << "mark " << i;
        EXPECT_EQ(a.y, b.y) << "mark " << i;
    }
}

// Whole HandEnds are compared, so the minute hand, second hand and tail must match as well. The
// sampled seconds and milliseconds include both ends of their ranges, where a carry into the next
// unit would show.
TEST(HourHand, TwelveHourClock)
{
    // Hour h and h + 12 give the same hour hand; the other hands do not depend on the hour.
    const std::uint16_t seconds[] = {0, 1, 29, 30, 59};
    const std::uint16_t millis[] = {0, 1, 500, 999};
    for (std::uint16_t minute = 0; minute < 60; ++minute)
        for (std::uint16_t second : seconds)
            for (std::uint16_t ms : millis) {
                const ClockTime midnight{0, minute, second, ms};
                const ClockTime noon{12, minute, second, ms};
                const ClockTime eleven{11, minute, second, ms};
                const ClockTime late{23, minute, second, ms};
                ASSERT_EQ(ComputeHandEnds(noon), ComputeHandEnds(midnight))
                    << minute << ':' << second << '.' << ms;
                ASSERT_EQ(ComputeHandEnds(late), ComputeHandEnds(eleven)) << minute << ':' << second << '.' << ms;
            }
}

// Half an hour turns the hour hand by 15 degrees, far more than one pixel at its end.
TEST(HourHand, MovesWithTheMinutes)
{
    EXPECT_NE(ComputeHandEnds({3, 0, 0, 0}).HourEnd, ComputeHandEnds({3, 30, 0, 0}).HourEnd);
}

TEST(SecondHand, MovesWithinASecond)
{
    EXPECT_EQ(ComputeHandEnds({12, 0, 0, 500}).SecondEnd, (Point{53, 7}));
    EXPECT_EQ(ComputeHandEnds({12, 0, 0, 0}).SecondEnd, (Point{51, 6}));
}

// The extra parentheses around is_same_v keep the comma between its template arguments from
// splitting the macro's arguments.
TEST(NumberFormat, BuildComputesInTheExpectedType)
{
    // This file runs against the native build and against the software one.
    EXPECT_EQ(UsesSoftExtended(), (std::is_same_v<Extended, SoftExtended>));
}

// phi is in radians, counted from east and counterclockwise. Since y grows downward on the bitmap,
// a positive angle gives a y below 51 in value and a negative one a y above it.
struct DialCase {
    const char* name;
    double phi;
    int radius;
    Point point;
};

class PointOnDialTable : public ::testing::TestWithParam<DialCase> {};

// In the second quadrant 10 * cos is -9.55, cut to -9, so x is 42; rounding down would give 41.
TEST_P(PointOnDialTable, TruncatesTowardTheCentre)
{
    const DialCase& c = GetParam();
    EXPECT_EQ(PointOnDial(c.phi, c.radius), c.point);
}

// 0.3 rad: 10 cos = 9.55, 10 sin = 2.95; pi - 0.3: cos negative, truncated toward zero.
INSTANTIATE_TEST_SUITE_P(Angles, PointOnDialTable,
    ::testing::Values(DialCase{"east", 0.0, 47, {98, 51}}, DialCase{"firstQuadrant", 0.3, 10, {60, 49}},
                      DialCase{"secondQuadrant", 3.141592653589793 - 0.3, 10, {42, 49}},
                      DialCase{"fourthQuadrant", -0.3, 10, {60, 53}}, DialCase{"zeroRadius", 0.0, 0, {51, 51}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace zentik
