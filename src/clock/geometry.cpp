// Clock geometry in 80-bit extended arithmetic.
//
// Every intermediate value is a long double (the x87 format on x86-64); the
// values the design keeps "as double" go through toDouble(), which rounds to
// nearest. This unit is compiled with -ffp-contract=off so that no product and
// sum are fused into one rounding: the exact-instant results (for example the
// hour hand at 1 o'clock ending at (66, 26)) depend on every rounding.
#include "clock/geometry.h"

#include <cmath>
#include <limits>

namespace zentik {

static_assert(std::numeric_limits<long double>::digits == 64,
              "the clock geometry needs the 80-bit extended format for long double");
static_assert(std::numeric_limits<double>::digits == 53);

namespace {

using Ext = long double;

// The extended value nearest pi (3.141592653589793238513...), and exactly half of it.
constexpr Ext Pi = 3.141592653589793238462643383279502884L;
constexpr Ext HalfPi = Pi / 2;
// The extended value nearest 1/1000, just below it.
constexpr Ext Milli = 0.001L;

constexpr int MarkRadius = 47;
constexpr int SecondRadius = 45;
constexpr int MinuteRadius = 43;
constexpr int HourRadius = 30;
constexpr int TailRadius = 20;

// A value stored in a double: one rounding from extended. volatile keeps the
// compiler from carrying the extended value on past the store.
inline double toDouble(Ext v)
{
    volatile double stored = static_cast<double>(v);
    return stored;
}

// Clock angle theta (clockwise from 12) of a fraction of a revolution given as
// (fraction * 2) * pi, then phi = pi/2 - theta, each stored as double.
inline double dialAngle(Ext fraction)
{
    const double theta = toDouble((fraction * 2) * Pi);
    return toDouble(HalfPi - static_cast<Ext>(theta));
}

} // namespace

Point PointOnDial(double phi, int radius)
{
    const Ext r = radius;
    const Ext a = static_cast<Ext>(phi);
    // Product rounded to extended, then truncated toward zero.
    const Ext dx = r * std::cos(a);
    const Ext dy = r * std::sin(a);
    return {ClockCenter.x + static_cast<int>(dx), ClockCenter.y - static_cast<int>(dy)};
}

MinuteMark MinuteMarkPoint(int i)
{
    const double phi = dialAngle(static_cast<Ext>(i) / 60);
    return {PointOnDial(phi, MarkRadius), i % 5 == 0 ? 2 : 1};
}

HandEnds ComputeHandEnds(const ClockTime& t)
{
    HandEnds ends;

    // Fractional second: product, then sum, both in extended; stored as double.
    const Ext msPart = static_cast<Ext>(t.Millisecond) * Milli;
    const double s = toDouble(msPart + static_cast<Ext>(t.Second));
    const Ext se = s;

    const double phiS = dialAngle(se / 60);
    ends.SecondEnd = PointOnDial(phiS, SecondRadius);

    const double phiT = toDouble(Pi + static_cast<Ext>(phiS));
    ends.TailEnd = PointOnDial(phiT, TailRadius);

    const Ext m = (se / 60 + static_cast<Ext>(t.Minute)) / 60;
    ends.MinuteEnd = PointOnDial(dialAngle(m), MinuteRadius);

    int h = t.Hour;
    if (h >= 12)
        h -= 12;
    const Ext minutesPart = static_cast<Ext>(t.Minute) / 60 + static_cast<Ext>(h);
    const Ext v = minutesPart + se / 3600;
    ends.HourEnd = PointOnDial(dialAngle(v / 12), HourRadius);

    return ends;
}

} // namespace zentik
