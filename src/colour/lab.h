// CIE L*a*b* of sRGB colours and the CIEDE2000 colour difference, for naming colours
// by the named colour a person would judge nearest.
#pragma once

namespace zentik {

struct Lab {
    double L = 0.0;
    double a = 0.0;
    double b = 0.0;
};

// An 8-bit sRGB colour in CIE L*a*b* under the D65 white point (the white sRGB is
// defined for), so sRGB white is L* 100, a* 0, b* 0.
Lab labFromSrgb(int red, int green, int blue);

// The CIEDE2000 difference with the parametric factors kL = kC = kH = 1.
double ciede2000(const Lab& one, const Lab& other);

} // namespace zentik
