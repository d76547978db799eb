// The clock geometry's arithmetic, written once for any extended type (see
// clock/extended.h). Every intermediate value is an Ext; the values kept "as
// double" go through toDouble(), which rounds to nearest. Units instantiating
// this with long double are compiled with -ffp-contract=off so that no product
// and sum are fused into one rounding: the exact-instant results (for example
// the hour hand at 1 o'clock ending at (66, 26)) depend on every rounding.
#pragma once

#include "clock/extended.h"
#include "clock/geometry.h"

namespace zentik {

template <class Ext>
struct DialGeometry {
    using M = ExtendedMath<Ext>;

    static constexpr int MarkRadius = 47;
    static constexpr int SecondRadius = 45;
    static constexpr int MinuteRadius = 43;
    static constexpr int HourRadius = 30;
    static constexpr int TailRadius = 20;

    // The mathematical angles phi of the four hands, each stored as double.
    struct HandAngles {
        double hour;
        double minute;
        double second;
        double tail;
    };

    static Point pointOnDial(double phi, int radius)
    {
        const Ext r = Ext(radius);
        const Ext a = Ext(phi);
        // Product rounded to extended, then truncated toward zero.
        const Ext dx = r * M::cos(a);
        const Ext dy = r * M::sin(a);
        return {ClockCenter.x + M::trunc(dx), ClockCenter.y - M::trunc(dy)};
    }

    // Clock angle theta (clockwise from 12) of a fraction of a revolution given as
    // (fraction * 2) * pi, then phi = pi/2 - theta, each stored as double.
    static double dialAngle(const Ext& fraction)
    {
        const double theta = M::toDouble((fraction * Ext(2)) * M::pi());
        return M::toDouble(M::pi() / Ext(2) - Ext(theta));
    }

    static MinuteMark minuteMark(int i)
    {
        const double phi = dialAngle(Ext(i) / Ext(60));
        return {pointOnDial(phi, MarkRadius), i % 5 == 0 ? 2 : 1};
    }

    static HandAngles handAngles(const ClockTime& t)
    {
        HandAngles a;
        // Fractional second: product, then sum, both in extended; stored as double.
        const Ext msPart = Ext(int{t.Millisecond}) * M::milli();
        const Ext se = Ext(M::toDouble(msPart + Ext(int{t.Second})));

        a.second = dialAngle(se / Ext(60));
        a.tail = M::toDouble(M::pi() + Ext(a.second));

        const Ext m = (se / Ext(60) + Ext(int{t.Minute})) / Ext(60);
        a.minute = dialAngle(m);

        int h = t.Hour;
        if (h >= 12)
            h -= 12;
        const Ext minutesPart = Ext(int{t.Minute}) / Ext(60) + Ext(h);
        const Ext v = minutesPart + se / Ext(3600);
        a.hour = dialAngle(v / Ext(12));
        return a;
    }

    static HandEnds handEnds(const ClockTime& t)
    {
        const HandAngles a = handAngles(t);
        HandEnds ends;
        ends.SecondEnd = pointOnDial(a.second, SecondRadius);
        ends.TailEnd = pointOnDial(a.tail, TailRadius);
        ends.MinuteEnd = pointOnDial(a.minute, MinuteRadius);
        ends.HourEnd = pointOnDial(a.hour, HourRadius);
        return ends;
    }
};

} // namespace zentik
