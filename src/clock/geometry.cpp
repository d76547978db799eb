// Clock geometry in the extended type this build computes in (clock/extended.h).
#include "clock/geometry.h"

#include "clock/dial_geometry.h"

#include <limits>
#include <type_traits>

namespace zentik {

static_assert(std::numeric_limits<double>::digits == 53, "double must be IEEE-754 binary64");

namespace {
using Geometry = DialGeometry<Extended>;
} // namespace

Point PointOnDial(double phi, int radius)
{
    return Geometry::pointOnDial(phi, radius);
}

MinuteMark MinuteMarkPoint(int i)
{
    return Geometry::minuteMark(i);
}

HandEnds ComputeHandEnds(const ClockTime& t)
{
    return Geometry::handEnds(t);
}

bool UsesSoftExtended()
{
    return std::is_same_v<Extended, SoftExtended>;
}

} // namespace zentik
