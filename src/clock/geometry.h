// Clock geometry: minute marks and hand end points from a time of day, in
// extended arithmetic (64-bit significand) with a rounding to double at each
// stored step.
#pragma once

#include "raster/point.h"

#include <cstdint>

namespace zentik {

struct ClockTime {
    std::uint16_t Hour = 0;        // 0..23
    std::uint16_t Minute = 0;      // 0..59
    std::uint16_t Second = 0;      // 0..59
    std::uint16_t Millisecond = 0; // 0..999
};

struct HandEnds {
    Point HourEnd;
    Point MinuteEnd;
    Point SecondEnd;
    Point TailEnd;
    friend bool operator==(const HandEnds&, const HandEnds&) = default;
};

struct MinuteMark {
    Point point; // top-left pixel
    int size;    // 2 for multiples of 5, else 1
};

inline constexpr Point ClockCenter{51, 51};

Point PointOnDial(double phi, int radius);
MinuteMark MinuteMarkPoint(int i);
HandEnds ComputeHandEnds(const ClockTime& t);

// True when this build computes in the software extended type rather than the
// processor's 80-bit long double (see clock/extended.h).
bool UsesSoftExtended();

} // namespace zentik
