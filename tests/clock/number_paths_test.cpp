// The clock geometry on the software extended type against the same geometry
// on the x87 80-bit long double: the same angles and the same pixels.
#include "clock/dial_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <random>

namespace zentik {

std::ostream& operator<<(std::ostream& os, const ClockTime& t)
{
    return os << t.Hour << ':' << t.Minute << ':' << t.Second << '.' << t.Millisecond;
}

namespace {

#if LDBL_MANT_DIG == 64

using X87 = DialGeometry<long double>;
using Soft = DialGeometry<SoftExtended>;

bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

::testing::AssertionResult pathsAgree(const ClockTime& t)
{
    const X87::HandAngles a = X87::handAngles(t);
    const Soft::HandAngles b = Soft::handAngles(t);
    if (!sameBits(a.hour, b.hour) || !sameBits(a.minute, b.minute) || !sameBits(a.second, b.second) ||
        !sameBits(a.tail, b.tail))
        return ::testing::AssertionFailure() << "angles differ at " << t;
    if (!(X87::handEnds(t) == Soft::handEnds(t)))
        return ::testing::AssertionFailure() << "hand ends differ at " << t;
    return ::testing::AssertionSuccess();
}

TEST(NumberPaths, EveryMinuteMarkAgrees)
{
    for (int i = 0; i < 60; ++i) {
        const MinuteMark a = X87::minuteMark(i);
        const MinuteMark b = Soft::minuteMark(i);
        EXPECT_EQ(a.point, b.point) << "mark " << i;
        EXPECT_EQ(a.size, b.size) << "mark " << i;
    }
}

TEST(NumberPaths, MillionRandomInstantsAgree)
{
    std::mt19937_64 gen(13);
    std::uniform_int_distribution<int> hour(0, 23), sixty(0, 59), milli(0, 999);
    for (int i = 0; i < 1'000'000; ++i) {
        const ClockTime t{static_cast<std::uint16_t>(hour(gen)), static_cast<std::uint16_t>(sixty(gen)),
                          static_cast<std::uint16_t>(sixty(gen)), static_cast<std::uint16_t>(milli(gen))};
        ASSERT_TRUE(pathsAgree(t));
    }
}

// The instants around each hour and each minute, where hands meet the axes.
TEST(NumberPaths, InstantsAroundEveryMinuteAgree)
{
    for (std::uint16_t h = 0; h < 24; ++h)
        for (std::uint16_t m = 0; m < 60; ++m) {
            ASSERT_TRUE(pathsAgree({h, m, 0, 0}));
            ASSERT_TRUE(pathsAgree({h, m, 0, 1}));
            ASSERT_TRUE(pathsAgree({h, m, 59, 999}));
            ASSERT_TRUE(pathsAgree({h, m, 30, 0}));
        }
}

// A truncated coordinate can differ between the paths only where the product
// R * cos or R * sin lies within a unit or two of the last place of a nonzero
// whole number, since the two sines and cosines differ by at most one unit
// (AgainstX87.SineAndCosineWithinOneUnitOverTheDial). This walks every instant
// of the twelve hours at 1 ms, finds every product that close (with a wide
// margin) and checks both paths there.
TEST(NumberPaths, EveryInstantNearAPixelEdgeAgrees)
{
    auto nearWhole = [](long double p, long double margin) {
        const long double n = std::nearbyint(p);
        return n != 0 && std::fabs(p - n) < margin;
    };
    int near = 0;
    auto check = [&](double phi, int radius) {
        // A quick look in double precision (within a unit of 2^-52) first.
        if (!nearWhole(radius * std::cos(phi), 0x1p-30L) && !nearWhole(radius * std::sin(phi), 0x1p-30L))
            return;
        const long double r = radius;
        const long double a = phi;
        if (!nearWhole(r * std::cos(a), 0x1p-40L) && !nearWhole(r * std::sin(a), 0x1p-40L))
            return;
        ++near;
        EXPECT_EQ(X87::pointOnDial(phi, radius), Soft::pointOnDial(phi, radius)) << "phi " << phi << " radius " << radius;
    };
    for (std::uint16_t h = 0; h < 12; ++h)
        for (std::uint16_t m = 0; m < 60; ++m)
            for (std::uint16_t s = 0; s < 60; ++s)
                for (std::uint16_t ms = 0; ms < 1000; ++ms) {
                    const X87::HandAngles a = X87::handAngles({h, m, s, ms});
                    check(a.hour, X87::HourRadius);
                    if (h != 0)
                        continue; // the other hands do not depend on the hour
                    check(a.minute, X87::MinuteRadius);
                    if (m != 0)
                        continue;
                    check(a.second, X87::SecondRadius);
                    check(a.tail, X87::TailRadius);
                }
    // The axes and the exact halves (1 o'clock, the tails at 16:00:05 and 20:40:40) are among them.
    EXPECT_GT(near, 0);
    std::printf("products near a whole number: %d\n", near);
}

#else

TEST(NumberPaths, NeedTheX87Format)
{
    GTEST_SKIP() << "long double is not the x87 format here; the arm64 comparison covers this processor";
}

#endif

} // namespace
} // namespace zentik
