// Correctly rounded sine and cosine of the software extended type.
//
// The argument is reduced modulo pi/2 against a long table of the bits of 2/pi
// (so even huge arguments keep their precision), then the Taylor series runs in
// fixed point with N 64-bit words of fraction. The result is known to within a
// small error bound; if both ends of that interval round to the same 64-bit
// value, that is the correctly rounded result. Otherwise the work is repeated
// with twice the words. Sine and cosine of a nonzero number are never exactly
// halfway between two 64-bit values, so a wide enough pass always decides.
#include "clock/soft_extended.h"

#include "clock/wide_word.h"

#include <array>
#include <bit>
#include <cstdint>
#include <optional>

namespace zentik {

namespace {

using Word = std::uint64_t;

// The first 2048 bits of 2/pi after the binary point, most significant first.
constexpr std::array<Word, 32> TwoOverPi = {
    0xA2F9836E4E441529, 0xFC2757D1F534DDC0, 0xDB6295993C439041, 0xFE5163ABDEBBC561,
    0xB7246E3A424DD2E0, 0x06492EEA09D1921C, 0xFE1DEB1CB129A73E, 0xE88235F52EBB4484,
    0xE99C7026B45F7E41, 0x3991D639835339F4, 0x9C845F8BBDF9283B, 0x1FF897FFDE05980F,
    0xEF2F118B5A0A6D1F, 0x6D367ECF27CB09B7, 0x4F463F669E5FEA2D, 0x7527BAC7EBE5F17B,
    0x3D0739F78A5292EA, 0x6BFB5FB11F8D5D08, 0x56033046FC7B6BAB, 0xF0CFBC209AF4361D,
    0xA9E391615EE61B08, 0x6599855F14A06840, 0x8DFFD8804D732731, 0x06061556CA73A8C9,
    0x60E27BC08C6B47C4, 0x19C367CDDCE8092A, 0x8359C4768B961CA6, 0xDDAF44D15719053E,
    0xA5FF07053F7E33E8, 0x32C2DE4F98327DBB, 0xC33D26EF6B1E5EF8, 0x9F3A1F35CAF27F1D,
};

// pi/2 = 1 + these 576 bits of fraction, most significant first.
constexpr std::array<Word, 9> HalfPiFraction = {
    0x921FB54442D18469, 0x898CC51701B839A2, 0x52049C1114CF98E8, 0x04177D4C76273644, 0xA29410F31C6809BB,
    0xDF2A33679A748636, 0x605614DBE4BE286E, 0x9FC26ADADAA3848B, 0xC90B6AECC4BCFD8D,
};

// 64 bits of 2/pi starting at bit `start` (bit 1 is the first after the point);
// bits at or before the point are zero.
Word twoOverPiBits(int start)
{
    if (start < 1)
        return start <= -63 ? 0 : twoOverPiBits(1) >> (1 - start);
    const std::size_t index = static_cast<std::size_t>(start - 1) / 64;
    const int shift = (start - 1) % 64;
    auto word = [](std::size_t i) { return i < TwoOverPi.size() ? TwoOverPi[i] : Word{0}; };
    const Word high = word(index) << shift;
    return shift == 0 ? high : high | (word(index + 1) >> (64 - shift));
}

// A non-negative fixed-point number: w[N] is the integer part, w[N-1] .. w[0]
// the fraction, least significant word first.
template <int N>
struct Fixed {
    std::array<Word, N + 1> w{};
};

template <int N>
void add(Fixed<N>& a, const Fixed<N>& b)
{
    Word carry = 0;
    for (int i = 0; i <= N; ++i) {
        const Word s = a.w[i] + b.w[i];
        const Word c1 = s < a.w[i] ? 1 : 0;
        a.w[i] = s + carry;
        carry = c1 + (a.w[i] < s ? 1 : 0);
    }
}

// a -= b; a must not be below b.
template <int N>
void sub(Fixed<N>& a, const Fixed<N>& b)
{
    Word borrow = 0;
    for (int i = 0; i <= N; ++i) {
        const Word d = a.w[i] - b.w[i];
        const Word b1 = a.w[i] < b.w[i] ? 1 : 0;
        a.w[i] = d - borrow;
        borrow = b1 + (d < borrow ? 1 : 0);
    }
}

// a * b truncated to N words of fraction (the product must stay below 2^64).
template <int N>
Fixed<N> mul(const Fixed<N>& a, const Fixed<N>& b)
{
    std::array<Word, 2 * N + 2> p{};
    for (int i = 0; i <= N; ++i) {
        Word carry = 0;
        for (int j = 0; j <= N; ++j) {
            Word hi = 0;
            const Word lo = wide::mul(a.w[i], b.w[j], hi);
            Word s = p[i + j] + lo;
            hi += s < lo ? 1 : 0;
            s += carry;
            hi += s < carry ? 1 : 0;
            p[i + j] = s;
            carry = hi;
        }
        p[i + N + 1] = carry;
    }
    Fixed<N> r;
    for (int i = 0; i <= N; ++i)
        r.w[i] = p[i + N];
    return r;
}

// a / d truncated, for 0 < d < 2^32, half a word at a time.
template <int N>
void divSmall(Fixed<N>& a, Word d)
{
    Word rem = 0;
    for (int i = N; i >= 0; --i) {
        const Word high = (rem << 32) | (a.w[i] >> 32);
        const Word qHigh = high / d;
        rem = high % d;
        const Word low = (rem << 32) | (a.w[i] & 0xFFFFFFFFu);
        const Word qLow = low / d;
        rem = low % d;
        a.w[i] = (qHigh << 32) | qLow;
    }
}

template <int N>
bool isZero(const Fixed<N>& a)
{
    for (Word x : a.w)
        if (x != 0)
            return false;
    return true;
}

template <int N>
bool lessThan(const Fixed<N>& a, const Fixed<N>& b)
{
    for (int i = N; i >= 0; --i)
        if (a.w[i] != b.w[i])
            return a.w[i] < b.w[i];
    return false;
}

template <int N>
Fixed<N> ulps(Word count)
{
    Fixed<N> e;
    e.w[0] = count;
    return e;
}

// The angle left after taking out whole quarter turns: |x| = q * pi/2 + r,
// with r = (rNegative ? -1 : 1) * rMagnitude and 0 <= rMagnitude <= pi/4.
template <int N>
struct Reduced {
    int quadrant = 0;
    bool rNegative = false;
    Fixed<N> r;
};

// |x| = sig * 2^e with a 64-bit integer sig.
template <int N>
Reduced<N> reduce(Word sig, int e)
{
    // y = |x| * 2/pi, computed from the bits of 2/pi at positions first..last.
    // Bits before `first` add multiples of 4 to y and leave the quadrant alone;
    // those after `last` add less than 2^-(64N + 64).
    constexpr int FractionBits = 64 * (N + 1);
    const int last = e + FractionBits + 64;
    const int first = e - 1 > 1 ? e - 1 : 1;
    const int windowWords = (last - first + 1 + 63) / 64;
    constexpr int MaxWords = N + 3;

    // window = the bits first..last as an integer, least significant word first.
    std::array<Word, MaxWords> window{};
    for (int k = 0; k < windowWords && k < MaxWords; ++k)
        window[k] = twoOverPiBits(last - 64 * k - 63);

    // product = sig * window; y = product * 2^(e - last) = product / 2^(FractionBits + 64).
    std::array<Word, MaxWords + 1> product{};
    Word carry = 0;
    for (int k = 0; k < MaxWords; ++k) {
        Word hi = 0;
        const Word lo = wide::mul(sig, window[k], hi);
        product[k] = lo + carry;
        carry = hi + (product[k] < lo ? 1 : 0);
    }
    product[MaxWords] = carry;

    // Dropping word 0 leaves y with N + 1 words of fraction (words 1..N+1)
    // and its integer part in word N + 2.
    Reduced<N> out;
    out.quadrant = static_cast<int>(product[N + 2] & 3);
    std::array<Word, N + 1> f{};
    for (int i = 0; i <= N; ++i)
        f[i] = product[i + 1];
    if ((f[N] >> 63) != 0) { // fraction >= 1/2: one more quarter turn, r negative
        out.quadrant = (out.quadrant + 1) & 3;
        out.rNegative = true;
        Word borrow = 0;
        for (int i = 0; i <= N; ++i) {
            const Word v = f[i];
            f[i] = Word{0} - v - borrow;
            borrow = (v != 0 || borrow != 0) ? 1 : 0;
        }
    }
    // r = fraction * pi/2, keeping N words of fraction (the guard word drops).
    Fixed<N> fraction;
    for (int i = 0; i < N; ++i)
        fraction.w[i] = f[i + 1];
    Fixed<N> halfPi;
    halfPi.w[N] = 1;
    for (int i = 0; i < N; ++i)
        halfPi.w[N - 1 - i] = HalfPiFraction[i];
    out.r = mul(fraction, halfPi);
    return out;
}

// 1 / (k (k + 1)) for k = 1 .. 2 * MaxTerms, the factors between successive
// Taylor terms, worked out once per precision so the series needs no division.
constexpr int MaxTerms = 64;

template <int N>
const std::array<Fixed<N>, 2 * MaxTerms + 1>& stepFactors()
{
    static const auto table = [] {
        std::array<Fixed<N>, 2 * MaxTerms + 1> t{};
        for (Word k = 1; k <= 2 * MaxTerms; ++k) {
            t[k].w[N] = 1;
            divSmall(t[k], k * (k + 1));
        }
        return t;
    }();
    return table;
}

// sin r or cos r for 0 <= r <= pi/4 by the Taylor series; the alternating
// partial sums stay positive. 64 terms reach below 2^-600 even at pi/4.
template <int N>
Fixed<N> series(const Fixed<N>& r, bool cosine)
{
    const auto& factors = stepFactors<N>();
    const Fixed<N> r2 = mul(r, r);
    Fixed<N> term;
    if (cosine)
        term.w[N] = 1;
    else
        term = r;
    Fixed<N> sum = term;
    int k = cosine ? 1 : 2; // the next factorial factors are k and k + 1
    for (bool subtract = true; !isZero(term) && k <= 2 * MaxTerms; subtract = !subtract, k += 2) {
        term = mul(mul(term, r2), factors[k]);
        if (subtract)
            sub(sum, term);
        else
            add(sum, term);
    }
    return sum;
}

// The 64-bit rounding of a fixed-point value, or nothing when it has fewer than
// 65 significant bits.
template <int N>
std::optional<SoftExtended> roundFixed(const Fixed<N>& v, bool negative)
{
    int top = -1; // index of the highest set bit, counted from w[0] bit 0
    for (int i = N; i >= 0 && top < 0; --i)
        if (v.w[i] != 0)
            top = 64 * i + 63 - std::countl_zero(v.w[i]);
    if (top < 64)
        return std::nullopt;
    auto bit = [&v](int index) { return (v.w[index / 64] >> (index % 64)) & 1; };
    auto bitsBelow = [&v](int index) { // any set bit below index
        const int word = index / 64;
        if ((v.w[word] & ((Word{1} << (index % 64)) - 1)) != 0)
            return true;
        for (int i = 0; i < word; ++i)
            if (v.w[i] != 0)
                return true;
        return false;
    };
    // 64 bits from `top` down to `top - 63`.
    const int low = top - 63;
    const int word = low / 64;
    const int shift = low % 64;
    Word sig = v.w[word] >> shift;
    if (shift != 0)
        sig |= v.w[word + 1] << (64 - shift);
    int exponent = top - 64 * N;
    const bool roundBit = bit(low - 1) != 0;
    if (roundBit && (bitsBelow(low - 1) || (sig & 1) != 0)) {
        ++sig;
        if (sig == 0) {
            sig = Word{1} << 63;
            ++exponent;
        }
    }
    return SoftExtended::fromParts(negative, exponent, sig);
}

// One pass at N words: the correctly rounded result, or nothing if this
// precision cannot decide it. With `settle`, the rounding of the estimate itself.
template <int N>
std::optional<SoftExtended> sinCosPass(const SoftExtended& x, bool cosine, bool settle = false)
{
    const Reduced<N> red = reduce<N>(x.significand(), x.exponent() - 63);
    // |x| = q pi/2 + r:  sin: sin r, cos r, -sin r, -cos r;  cos: cos r, -sin r, -cos r, sin r.
    const int q = red.quadrant;
    const bool useCosSeries = cosine ? (q % 2 == 0) : (q % 2 == 1);
    bool negative = cosine ? (q == 1 || q == 2) : (q >= 2);
    // A negative r changes the sign of sin r only.
    if (red.rNegative && !useCosSeries)
        negative = !negative;
    // sin(-x) = -sin x; cos(-x) = cos x.
    if (!cosine && x.negative())
        negative = !negative;

    const Fixed<N> value = series(red.r, useCosSeries);
    if (settle)
        return roundFixed(value, negative);
    // The reduction and the series are each off by fewer than 300 units of the
    // last word; 2^10 bounds their sum with room to spare.
    const Fixed<N> error = ulps<N>(1024);
    if (lessThan(value, error))
        return std::nullopt;
    Fixed<N> low = value;
    sub(low, error);
    Fixed<N> high = value;
    add(high, error);
    const std::optional<SoftExtended> a = roundFixed(low, negative);
    const std::optional<SoftExtended> b = roundFixed(high, negative);
    if (!a || !b || !(*a == *b))
        return std::nullopt;
    return a;
}

SoftExtended sinOrCos(const SoftExtended& x, bool cosine)
{
    // Below 2^-33, x - x^3/6 rounds to x and 1 - x^2/2 to 1.
    if (x.isZero() || x.exponent() < -33)
        return cosine ? SoftExtended(1) : x;
    if (auto r = sinCosPass<2>(x, cosine))
        return *r;
    if (auto r = sinCosPass<4>(x, cosine))
        return *r;
    if (auto r = sinCosPass<8>(x, cosine))
        return *r;
    // Never reached for any argument tried: 512 bits leave over 300 to spare.
    return sinCosPass<8>(x, cosine, true).value_or(SoftExtended());
}

} // namespace

SoftExtended sin(const SoftExtended& x)
{
    return sinOrCos(x, false);
}

SoftExtended cos(const SoftExtended& x)
{
    return sinOrCos(x, true);
}

} // namespace zentik
