/*
 * Converts sRGB colours to L*a*b* and measures how far apart two of them look. A colour goes from
 * 8-bit codes to linear light, then to XYZ, then through the cube-root curve. The difference
 * corrects a* first, then weighs lightness, chroma and hue separately and adds a term linking the
 * last two. Angles are kept in degrees and turned to radians only for the trigonometric calls.
 */
#include "colour/lab.h"

#include <cmath>
#include <numbers>

namespace zentik {

namespace {

constexpr double Pi = std::numbers::pi;

double linear(int code)
{
    const double c = code / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The CIE's cube root with its straight piece near black.
double labCurve(double t)
{
    constexpr double delta = 6.0 / 29.0;
    // Both pieces give 6/29 at the joint: there the straight one is 2/29 + 4/29.
    return t > delta * delta * delta ? std::cbrt(t) : t / (3.0 * delta * delta) + 4.0 / 29.0;
}

double degrees(double radians)
{
    return radians * 180.0 / Pi;
}

double radians(double degrees)
{
    return degrees * Pi / 180.0;
}

// The hue angle in degrees, 0 to 360; 0 for a colour without chroma.
double hueAngle(double a, double b)
{
    // Needed because atan2 gives 180 degrees, not 0, when a is a negative zero.
    if (a == 0.0 && b == 0.0)
        return 0.0;
    const double h = degrees(std::atan2(b, a));
    return h < 0.0 ? h + 360.0 : h;
}

} // namespace

Lab labFromSrgb(int red, int green, int blue)
{
    const double r = linear(red), g = linear(green), b = linear(blue);
    // sRGB to XYZ; the rows' sums are the D65 white below, so white maps to it exactly.
    const double x = 0.4124564 * r + 0.3575761 * g + 0.1804375 * b;
    const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    const double z = 0.0193339 * r + 0.1191920 * g + 0.9503041 * b;
    const double fx = labCurve(x / 0.9504700);
    const double fy = labCurve(y / 1.0000001);
    const double fz = labCurve(z / 1.0888300);
    return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

double ciede2000(const Lab& one, const Lab& other)
{
    const double c1 = std::hypot(one.a, one.b);
    const double c2 = std::hypot(other.a, other.b);
    const double meanC = (c1 + c2) / 2.0;
    const double meanC7 = std::pow(meanC, 7.0);
    // Stretches a* by up to half for near-greys and hardly at all for strong colours. The constant
    // 25^7 keeps the divisor above 0 for two greys.
    const double g = 0.5 * (1.0 - std::sqrt(meanC7 / (meanC7 + std::pow(25.0, 7.0))));
    const double a1 = (1.0 + g) * one.a;
    const double a2 = (1.0 + g) * other.a;
    const double cp1 = std::hypot(a1, one.b);
    const double cp2 = std::hypot(a2, other.b);
    const double hp1 = hueAngle(a1, one.b);
    const double hp2 = hueAngle(a2, other.b);

    const double dL = other.L - one.L;
    const double dC = cp2 - cp1;
    double dh = 0.0;
    // A grey has no hue, so the hue difference stays 0. Otherwise it goes the short way round:
    // from 350 to 10 degrees, -340 becomes 20.
    if (cp1 * cp2 != 0.0) {
        dh = hp2 - hp1;
        if (dh > 180.0)
            dh -= 360.0;
        else if (dh < -180.0)
            dh += 360.0;
    }
    const double dH = 2.0 * std::sqrt(cp1 * cp2) * std::sin(radians(dh / 2.0));

    const double meanL = (one.L + other.L) / 2.0;
    const double meanCp = (cp1 + cp2) / 2.0;
    double meanH = hp1 + hp2;
    // With a grey in the pair the sum is already the other colour's hue and must not be halved.
    // For 350 and 10 the sum 360 becomes 0, so the mean is 0 and not 180.
    if (cp1 * cp2 != 0.0) {
        // The mean of two angles goes the short way round the circle.
        if (std::fabs(hp1 - hp2) > 180.0)
            meanH += meanH < 360.0 ? 360.0 : -360.0;
        meanH /= 2.0;
    }
    const double t = 1.0 - 0.17 * std::cos(radians(meanH - 30.0)) + 0.24 * std::cos(radians(2.0 * meanH)) +
                     0.32 * std::cos(radians(3.0 * meanH + 6.0)) - 0.20 * std::cos(radians(4.0 * meanH - 63.0));
    const double l50 = (meanL - 50.0) * (meanL - 50.0);
    const double sL = 1.0 + 0.015 * l50 / std::sqrt(20.0 + l50);
    const double sC = 1.0 + 0.045 * meanCp;
    const double sH = 1.0 + 0.015 * meanCp * t;
    const double dTheta = 30.0 * std::exp(-std::pow((meanH - 275.0) / 25.0, 2.0));
    const double meanCp7 = std::pow(meanCp, 7.0);
    const double rC = 2.0 * std::sqrt(meanCp7 / (meanCp7 + std::pow(25.0, 7.0)));
    const double rT = -std::sin(radians(2.0 * dTheta)) * rC;

    const double l = dL / sL, c = dC / sC, h = dH / sH;
    // Swapping the two colours flips the signs of c and h together, so their product and the
    // result stay the same.
    return std::sqrt(l * l + c * c + h * h + rT * c * h);
}

} // namespace zentik
