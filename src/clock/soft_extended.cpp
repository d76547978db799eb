// Arithmetic of the software extended type: each operation works on the exact
// (or exactly bounded) result and rounds once to 64 bits, nearest, ties to even.
#include "clock/soft_extended.h"

#include "clock/wide_word.h"

#include <bit>
#include <climits>
#include <cmath>

namespace zentik {

namespace {

constexpr std::uint64_t TopBit = std::uint64_t{1} << 63;

// Rounds sig (top bit set) with the bits below it given as a round bit and a
// sticky flag; an overflowing increment moves up one binade.
SoftExtended rounded(bool negative, int exponent, std::uint64_t sig, bool roundBit, bool sticky)
{
    if (roundBit && (sticky || (sig & 1) != 0)) {
        ++sig;
        if (sig == 0) {
            sig = TopBit;
            ++exponent;
        }
    }
    return SoftExtended::fromParts(negative, exponent, sig);
}

// Rounds a 128-bit significand hi:lo whose top bit is set.
SoftExtended rounded128(bool negative, int exponent, std::uint64_t hi, std::uint64_t lo)
{
    return rounded(negative, exponent, hi, (lo & TopBit) != 0, (lo << 1) != 0);
}

bool magnitudeLess(const SoftExtended& a, const SoftExtended& b)
{
    if (a.isZero() || b.isZero())
        return a.isZero() && !b.isZero();
    if (a.exponent() != b.exponent())
        return a.exponent() < b.exponent();
    return a.significand() < b.significand();
}

} // namespace

SoftExtended::SoftExtended(int v)
{
    if (v == 0)
        return;
    negative_ = v < 0;
    const std::uint64_t magnitude = negative_ ? std::uint64_t{0} - static_cast<std::uint64_t>(static_cast<std::int64_t>(v))
                                              : static_cast<std::uint64_t>(v);
    const int shift = std::countl_zero(magnitude);
    significand_ = magnitude << shift;
    exponent_ = 63 - shift;
}

SoftExtended::SoftExtended(double v)
{
    negative_ = std::signbit(v);
    if (v == 0)
        return;
    int e = 0;
    const double m = std::frexp(std::fabs(v), &e); // v = m * 2^e, 0.5 <= m < 1
    significand_ = static_cast<std::uint64_t>(std::ldexp(m, 64));
    exponent_ = e - 1;
}

double SoftExtended::toDouble() const
{
    if (significand_ == 0)
        return negative_ ? -0.0 : 0.0;
    // Keep 53 of the 64 bits; the 11 below decide the rounding.
    std::uint64_t keep = significand_ >> 11;
    const std::uint64_t rest = significand_ & 0x7FF;
    int exponent = exponent_;
    if (rest > 0x400 || (rest == 0x400 && (keep & 1) != 0)) {
        ++keep;
        if (keep == (std::uint64_t{1} << 53)) {
            keep >>= 1;
            ++exponent;
        }
    }
    const double magnitude = std::ldexp(static_cast<double>(keep), exponent - 52);
    return negative_ ? -magnitude : magnitude;
}

int SoftExtended::truncToInt() const
{
    if (significand_ == 0 || exponent_ < 0)
        return 0;
    if (exponent_ > 31 || (exponent_ == 31 && !(negative_ && significand_ == TopBit)))
        return INT_MIN;
    const std::uint64_t magnitude = significand_ >> (63 - exponent_);
    return negative_ ? static_cast<int>(-static_cast<std::int64_t>(magnitude)) : static_cast<int>(magnitude);
}

SoftExtended operator+(const SoftExtended& x, const SoftExtended& y)
{
    if (y.isZero()) {
        if (x.isZero()) // +0 unless both are -0
            return SoftExtended::fromParts(x.negative() && y.negative(), 0, 0);
        return x;
    }
    if (x.isZero())
        return y;
    const bool swap = magnitudeLess(x, y);
    const SoftExtended& a = swap ? y : x; // the larger magnitude
    const SoftExtended& b = swap ? x : y;

    // b's significand aligned to a's, in 128 bits; bits shifted out further
    // are ORed into the lowest bit, which is far below the rounding point.
    const int d = a.exponent() - b.exponent();
    std::uint64_t bHi = 0, bLo = 0;
    bool sticky = false;
    if (d == 0) {
        bHi = b.significand();
    } else if (d < 64) {
        bHi = b.significand() >> d;
        bLo = b.significand() << (64 - d);
    } else if (d == 64) {
        bLo = b.significand();
    } else if (d < 128) {
        bLo = b.significand() >> (d - 64);
        sticky = (b.significand() << (128 - d)) != 0;
    } else {
        sticky = true;
    }
    if (sticky)
        bLo |= 1;

    int exponent = a.exponent();
    std::uint64_t hi = 0, lo = 0;
    if (a.negative() == b.negative()) {
        lo = bLo;
        hi = a.significand() + bHi;
        if (hi < bHi) { // carried out of 128 bits: shift right one
            const bool lostBit = (lo & 1) != 0;
            lo = (lo >> 1) | (hi << 63) | (lostBit ? 1 : 0);
            hi = (hi >> 1) | TopBit;
            ++exponent;
        }
    } else {
        lo = std::uint64_t{0} - bLo;
        hi = a.significand() - bHi - (bLo != 0 ? 1 : 0);
        if (hi == 0 && lo == 0)
            return SoftExtended(); // exact cancellation gives +0
        const int shift = hi != 0 ? std::countl_zero(hi) : 64 + std::countl_zero(lo);
        if (shift >= 64) {
            hi = lo << (shift - 64);
            lo = 0;
        } else if (shift > 0) {
            hi = (hi << shift) | (lo >> (64 - shift));
            lo <<= shift;
        }
        exponent -= shift;
    }
    return rounded128(a.negative(), exponent, hi, lo);
}

SoftExtended operator*(const SoftExtended& a, const SoftExtended& b)
{
    const bool negative = a.negative() != b.negative();
    if (a.isZero() || b.isZero())
        return SoftExtended::fromParts(negative, 0, 0);
    std::uint64_t hi = 0;
    std::uint64_t lo = wide::mul(a.significand(), b.significand(), hi);
    int exponent = a.exponent() + b.exponent() + 1;
    if ((hi & TopBit) == 0) { // product in [2^126, 2^127)
        hi = (hi << 1) | (lo >> 63);
        lo <<= 1;
        --exponent;
    }
    return rounded128(negative, exponent, hi, lo);
}

SoftExtended operator/(const SoftExtended& a, const SoftExtended& b)
{
    const bool negative = a.negative() != b.negative();
    if (a.isZero() || b.isZero()) // a division by zero is never asked for
        return SoftExtended::fromParts(negative, 0, 0);
    const std::uint64_t divisor = b.significand();
    int exponent = a.exponent() - b.exponent();
#if defined(__SIZEOF_INT128__)
    // (a << 64) / b lies in (2^63, 2^65): 64 bits and a round bit, or 64 bits
    // and a round bit still to come from the remainder.
    const unsigned __int128 n = static_cast<unsigned __int128>(a.significand()) << 64;
    const unsigned __int128 q = n / divisor;
    const std::uint64_t rem = static_cast<std::uint64_t>(n % divisor);
    if ((q >> 64) != 0)
        return rounded(negative, exponent, static_cast<std::uint64_t>(q >> 1), (q & 1) != 0, rem != 0);
    const bool roundBit = rem >= divisor - rem; // 2 rem >= divisor
    const std::uint64_t rest = roundBit ? rem - (divisor - rem) : rem;
    return rounded(negative, exponent - 1, static_cast<std::uint64_t>(q), roundBit, rest != 0);
#else
    // Restoring division with a 65-bit remainder, so that the quotient of the
    // two significands lies in [1, 2) and yields 64 bits and a round bit.
    std::uint64_t rem = a.significand();
    bool carry = false;
    if (rem < divisor) {
        carry = true;
        rem <<= 1;
        --exponent;
    }
    std::uint64_t quotient = 0;
    bool roundBit = false;
    for (int i = 0; i < 65; ++i) {
        const bool bit = carry || rem >= divisor;
        if (bit)
            rem -= divisor;
        if (i < 64)
            quotient = (quotient << 1) | (bit ? 1 : 0);
        else
            roundBit = bit;
        carry = (rem & TopBit) != 0;
        rem <<= 1;
    }
    return rounded(negative, exponent, quotient, roundBit, carry || rem != 0);
#endif
}

} // namespace zentik
