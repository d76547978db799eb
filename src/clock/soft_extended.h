// A software extended-precision number: 64-bit significand, rounding to
// nearest with ties to even after every operation, as the x87 80-bit format
// does. It stands in for long double where that is not the 80-bit format, so
// the clock geometry gives the same pixels on every processor.
//
// Only finite values of moderate size are handled (no infinities, NaNs or
// subnormals): the clock's numbers stay between about 1e-20 and 1e4.
#pragma once

#include <cstdint>

namespace zentik {

class SoftExtended {
public:
    constexpr SoftExtended() = default; // +0
    SoftExtended(int v);                // exact
    SoftExtended(double v);             // exact

    // value = (-1)^negative * significand * 2^(exponent - 63); the significand's
    // top bit is set unless the value is zero.
    static constexpr SoftExtended fromParts(bool negative, int exponent, std::uint64_t significand)
    {
        SoftExtended x;
        x.negative_ = negative;
        x.exponent_ = exponent;
        x.significand_ = significand;
        return x;
    }

    bool negative() const { return negative_; }
    int exponent() const { return exponent_; }
    std::uint64_t significand() const { return significand_; }
    bool isZero() const { return significand_ == 0; }

    // Rounded to the nearest double, ties to even.
    double toDouble() const;
    // Rounded toward zero; out of int's range gives INT_MIN, as the x87 store does.
    int truncToInt() const;

    SoftExtended operator-() const { return fromParts(!negative_, exponent_, significand_); }
    friend SoftExtended operator+(const SoftExtended& a, const SoftExtended& b);
    friend SoftExtended operator-(const SoftExtended& a, const SoftExtended& b) { return a + (-b); }
    friend SoftExtended operator*(const SoftExtended& a, const SoftExtended& b);
    friend SoftExtended operator/(const SoftExtended& a, const SoftExtended& b);

    // Same sign, exponent and significand (so +0 and -0 differ).
    friend bool operator==(const SoftExtended&, const SoftExtended&) = default;

private:
    bool negative_ = false;
    int exponent_ = 0;
    std::uint64_t significand_ = 0;
};

// Sine and cosine correctly rounded to the 64-bit significand (|x| < 2^1024).
SoftExtended sin(const SoftExtended& x);
SoftExtended cos(const SoftExtended& x);

} // namespace zentik
