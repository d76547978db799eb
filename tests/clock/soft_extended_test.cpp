// The software extended type: exact conversions, each operation rounded once to
// nearest even, and sine and cosine correctly rounded; where the processor has
// the x87 format, the basic operations agree with it bit for bit.
#include "clock/extended.h"
#include "clock/soft_extended.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <random>

namespace zentik {

// Found by argument-dependent lookup because it lives in the type's namespace, so a failed
// comparison shows the sign, significand and exponent of both sides. The printed number is the
// significand times 2^(exponent - 63): 1 appears as +0x8000000000000000*2^(0-63).
std::ostream& operator<<(std::ostream& os, const SoftExtended& x)
{
    // std::dec has to follow the significand, since the hex flag stays set on the stream and would
    // turn the exponent, and numbers streamed later, into hexadecimal.
    return os << (x.negative() ? "-" : "+") << "0x" << std::hex << x.significand() << std::dec << "*2^("
              << x.exponent() << "-63)";
}

namespace {

// The leading bit of a 64-bit significand, which is stored rather than implied. With exponent 0 it
// is the value 1, and or-ing low bits into it gives the neighbours just above 1.
constexpr std::uint64_t One = std::uint64_t{1} << 63;

// The value is sig * 2^(exponent - 63), negated if asked. For 60, 0xF000000000000000 is 1.875 *
// 2^63, and exponent 5 makes it 1.875 * 32 = 60.
SoftExtended parts(bool negative, int exponent, std::uint64_t sig)
{
    return SoftExtended::fromParts(negative, exponent, sig);
}

struct ConversionCase {
    const char* name;
    SoftExtended value;
    SoftExtended expected;
};

class Conversion : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(Conversion, IsExact)
{
    EXPECT_EQ(GetParam().value, GetParam().expected);
}

// A double's 53 bits move to the top of the 64, so the low 11 bits of the expected values are
// zero: 0.1 has the significand 0x1999999999999A, which shifted left by 11 is 0xCCCCCCCCCCCCD000.
// INT_MIN is a case of its own because its magnitude 2^31 does not fit in an int.
INSTANTIATE_TEST_SUITE_P(Values, Conversion,
    ::testing::Values(ConversionCase{"intOne", SoftExtended(1), parts(false, 0, One)},
                      ConversionCase{"intSixty", SoftExtended(60), parts(false, 5, 0xF000000000000000)},
                      ConversionCase{"intMinusThree", SoftExtended(-3), parts(true, 1, 0xC000000000000000)},
                      ConversionCase{"intMin", SoftExtended(INT_MIN), parts(true, 31, One)},
                      ConversionCase{"intZero", SoftExtended(0), parts(false, 0, 0)},
                      ConversionCase{"doubleTenth", SoftExtended(0.1), parts(false, -4, 0xCCCCCCCCCCCCD000)},
                      ConversionCase{"doubleNegativeZero", SoftExtended(-0.0), parts(true, 0, 0)},
                      ConversionCase{"doubleHalfPi", SoftExtended(1.5707963267948966), parts(false, 0, 0xC90FDAA22168C000)}),
    [](const auto& info) { return std::string(info.param.name); });

struct ToDoubleCase {
    const char* name;
    SoftExtended value;
    double expected;
};

class ToDouble : public ::testing::TestWithParam<ToDoubleCase> {};

// One | 0x400 lies halfway between 1 and 1 + 2^-52 and goes down, because the last kept bit of 1
// is even. One | 0xC00 lies halfway between 1 + 2^-52 and 1 + 2^-51; there the lower neighbour is
// odd, so it goes up.
TEST_P(ToDouble, RoundsToNearestEven)
{
    const double got = GetParam().value.toDouble();
    EXPECT_EQ(got, GetParam().expected);
    // The equality above cannot tell -0.0 from 0.0, so the sign is compared separately.
    EXPECT_EQ(std::signbit(got), std::signbit(GetParam().expected));
}

// The 11 bits below a double's 53 decide: 0x400 is a tie.
INSTANTIATE_TEST_SUITE_P(Values, ToDouble,
    ::testing::Values(ToDoubleCase{"exact", parts(false, 0, One | 0x800), 1.0 + 0x1p-52},
                      ToDoubleCase{"tieToEvenDown", parts(false, 0, One | 0x400), 1.0},
                      ToDoubleCase{"tieToEvenUp", parts(false, 0, One | 0xC00), 1.0 + 0x1p-51},
                      ToDoubleCase{"aboveTie", parts(false, 0, One | 0x401), 1.0 + 0x1p-52},
                      ToDoubleCase{"belowTie", parts(true, 0, One | 0x3FF), -1.0},
                      ToDoubleCase{"carryIntoNextBinade", parts(false, 0, ~std::uint64_t{0}), 2.0},
                      ToDoubleCase{"negativeZero", parts(true, 0, 0), -0.0}),
    [](const auto& info) { return std::string(info.param.name); });

struct TruncCase {
    const char* name;
    double value;
    int expected;
};

class Trunc : public ::testing::TestWithParam<TruncCase> {};

TEST_P(Trunc, TowardZero)
{
    EXPECT_EQ(SoftExtended(GetParam().value).truncToInt(), GetParam().expected);
}

// 15 - 2^-48 is exactly representable as a double, so it reaches the truncation still below 15,
// where rounding to nearest would give 15. A value too large for int is expected to give INT_MIN,
// the same result as a true -2^31, so a caller cannot tell the two apart from the result.
INSTANTIATE_TEST_SUITE_P(Values, Trunc,
    ::testing::Values(TruncCase{"positive", 14.7, 14}, TruncCase{"negative", -14.7, -14},
                      TruncCase{"belowOne", 0.999, 0}, TruncCase{"negativeBelowOne", -0.5, 0},
                      TruncCase{"whole", 47.0, 47}, TruncCase{"justBelowWhole", 15.0 - 0x1p-48, 14},
                      TruncCase{"intMin", -2147483648.0, INT_MIN}, TruncCase{"tooLarge", 2147483648.0, INT_MIN}),
    [](const auto& info) { return std::string(info.param.name); });

// The arithmetic is carried out while the table of cases is built; the test body only compares the
// stored result with the expected value.
struct OperationCase {
    const char* name;
    SoftExtended result;
    SoftExtended expected;
};

class Operation : public ::testing::TestWithParam<OperationCase> {};

TEST_P(Operation, RoundsOnce)
{
    EXPECT_EQ(GetParam().result, GetParam().expected);
}

// Just above 1 neighbouring values are 2^-63 apart, so adding HalfUlp to 1 makes a tie, and adding
// Quarter as well takes the sum past it.
const SoftExtended OneExt = parts(false, 0, One);
const SoftExtended Ulp = parts(false, -63, One);      // 2^-63, one unit above 1
const SoftExtended HalfUlp = parts(false, -64, One);  // 2^-64
const SoftExtended Quarter = parts(false, -65, One);  // 2^-65

// Both ties end on an even last bit: 1 + 2^-64 falls back to 1, while One | 1 is odd and moves up
// to One | 2. The square of 1 + 2^-63 is 1 + 2^-62 + 2^-126, whose last term is rounded away. The
// bits of 1/3 repeat as 1010..., so what is cut off after 64 of them is more than half a unit and
// the final A becomes B; 2/3 has the same significand with the exponent one higher.
INSTANTIATE_TEST_SUITE_P(Values, Operation,
    ::testing::Values(
        OperationCase{"tieStaysEven", OneExt + HalfUlp, OneExt},
        OperationCase{"tieRoundsToEven", parts(false, 0, One | 1) + HalfUlp, parts(false, 0, One | 2)},
        OperationCase{"aboveTieRoundsUp", OneExt + (HalfUlp + Quarter), parts(false, 0, One | 1)},
        OperationCase{"farBelowRoundsBack", OneExt - parts(false, -200, One), OneExt},
        // 1 - 2^-65 would be a tie going to 1; the bit shifted out below breaks it.
        OperationCase{"shiftedOutBitBreaksTie", OneExt - parts(false, -65, One | 1), parts(false, -1, ~std::uint64_t{0})},
        OperationCase{"exactCancellation", (OneExt + Ulp) - OneExt, Ulp},
        OperationCase{"selfCancellationIsPositiveZero", SoftExtended(-3) - SoftExtended(-3), SoftExtended()},
        OperationCase{"carryOut", parts(false, 0, ~std::uint64_t{0}) + parts(false, 0, ~std::uint64_t{0}),
                      parts(false, 1, ~std::uint64_t{0})},
        OperationCase{"productRounds", parts(false, 0, One | 1) * parts(false, 0, One | 1), parts(false, 0, One | 2)},
        OperationCase{"signOfProduct", SoftExtended(-3) * SoftExtended(7), SoftExtended(-21)},
        OperationCase{"thirdRoundsUp", OneExt / SoftExtended(3), parts(false, -2, 0xAAAAAAAAAAAAAAAB)},
        OperationCase{"twoThirds", SoftExtended(2) / SoftExtended(3), parts(false, -1, 0xAAAAAAAAAAAAAAAB)},
        OperationCase{"thousandthRoundsDown", OneExt / SoftExtended(1000), ExtendedMath<SoftExtended>::milli()},
        OperationCase{"exactQuotient", SoftExtended(-45) / SoftExtended(60), SoftExtended(-0.75)}),
    [](const auto& info) { return std::string(info.param.name); });

// The argument is kept as a double written in hexadecimal, so the exact bits are fixed by the
// source, and its conversion to SoftExtended adds no error of its own. The sine or cosine is
// therefore the only place where rounding can happen.
struct TrigCase {
    const char* name;
    double x;
    bool cosine;
    SoftExtended expected; // correctly rounded, worked out to 3000 bits
};

class Trig : public ::testing::TestWithParam<TrigCase> {};

// The double nearest pi/2 misses it by about 6.1e-17, and that miss is the cosine, so the
// reduction needs many more bits of pi than the result holds; an argument of 2^1000 needs over a
// thousand. For small arguments the series shows the answer: cos(2^-20) is 1 - 2^-41 plus a term
// far below the last bit, and sin(2^-40) differs from 2^-40 by too little to matter.
TEST_P(Trig, CorrectlyRounded)
{
    const TrigCase& c = GetParam();
    const SoftExtended x(c.x);
    EXPECT_EQ(c.cosine ? cos(x) : sin(x), c.expected);
}

// The first four are arguments where the C library's long double results are
// one unit off; the rest are axes, a near-half, tiny and huge arguments.
INSTANTIATE_TEST_SUITE_P(Values, Trig,
    ::testing::Values(
        TrigCase{"sinNearMinusQuarter", 0x1.d1c55fa801ca4p+1, false, parts(true, -2, 0xF439EC1412329CAD)},
        TrigCase{"cosNearMinusThirtieth", 0x1.9f6e2850ab36p+0, true, parts(true, -5, 0xD4CEA6CDAF60D21E)},
        TrigCase{"cosNegativeArgument", -0x1.2456351be273bp+2, true, parts(true, -3, 0x939524CB811734F5)},
        TrigCase{"sinSmallResult", 0x1.94d2aa98953bap+1, false, parts(true, -6, 0xACBA0E2BF840D3E1)},
        TrigCase{"cosOfDoubleHalfPi", 0x1.921fb54442d18p+0, true, parts(false, -54, 0x8D313198A2E03707)},
        TrigCase{"sinOfDoubleHalfPi", 0x1.921fb54442d18p+0, false, parts(false, 0, One)},
        TrigCase{"sinHuge", 0x1.0f0cf064dd592p+73, false, parts(true, -1, 0xDA29D5BB5F9CB87D)},
        TrigCase{"cosHuge", 0x1.0p+1000, true, parts(false, -1, 0xFCBC28B06440A8BC)},
        TrigCase{"sinTiny", 0x1.0p-40, false, parts(false, -40, One)},
        TrigCase{"cosSmall", 0x1.0p-20, true, parts(false, -1, 0xFFFFFFFFFF800000)},
        TrigCase{"sinNegative", -0x1.0c152382d7366p+0, false, parts(true, -1, 0xDDB3D742C265577A)},
        TrigCase{"cosNearMinusHalf", 0x1.0c152382d7366p+1, true, parts(true, -1, 0x8000000000000D61)},
        TrigCase{"cosZero", 0.0, true, parts(false, 0, One)},
        TrigCase{"sinNegativeZero", -0.0, false, parts(true, 0, 0)}),
    [](const auto& info) { return std::string(info.param.name); });

#if LDBL_MANT_DIG == 64

// Converts without rounding, for finite v. frexp gives m in [0.5, 1), so m * 2^64 is a whole
// number from 2^63 up to just below 2^64 and fits the significand with its leading bit set. The
// exponent drops by one to match: 1 is 0.5 * 2^1, which gives exponent 0 and significand 2^63.
SoftExtended fromX87(long double v)
{
    // Zero has no leading bit to normalise, and the general path would give it exponent -1 instead
    // of 0. The comparison holds for -0.0 too, so the sign is taken from signbit.
    if (v == 0)
        return SoftExtended::fromParts(std::signbit(v), 0, 0);
    int e = 0;
    const long double m = std::frexp(std::fabs(v), &e);
    return SoftExtended::fromParts(std::signbit(v), e - 1, static_cast<std::uint64_t>(std::ldexp(m, 64)));
}

// Exact as well: a 64-bit integer fits the x87 significand, and ldexp changes only the exponent at
// the magnitudes used here. The sign goes on last, so a negative zero keeps it.
long double toX87(const SoftExtended& x)
{
    const long double m = std::ldexp(static_cast<long double>(x.significand()), x.exponent() - 63);
    return x.negative() ? -m : m;
}

// Operands of all signs, with exponents close together (cancellation, ties)
// and far apart (sticky bits), from a fixed seed.
TEST(AgainstX87, BasicOperationsAgreeBitForBit)
{
    std::mt19937_64 gen(20261215);
    std::uniform_int_distribution<int> spread(-70, 70);
    std::uniform_int_distribution<int> scale(-40, 40);
    int failures = 0;
    // Giving up at ten failures keeps a broken operation from printing up to a million messages.
    for (int i = 0; i < 1'000'000 && failures < 10; ++i) {
        // Or-ing in One sets the leading bit, so a random significand is always normalised.
        const SoftExtended a = SoftExtended::fromParts(gen() & 1, scale(gen), gen() | One);
        std::uint64_t bSig = gen() | One;
        // The shift is 0 to 63, which stays below the width of the type and leaves at least the
        // leading bit in place, so b remains normalised.
        if (i % 4 == 0) // few significant bits: exact cases and ties
            bSig &= ~std::uint64_t{0} << (gen() % 64);
        // Every third pair has exponents at most one apart. The others differ by up to 70, more
        // than the 64 significand bits, so the smaller operand can lie wholly below the larger
        // one's last bit. The cast to int comes before the subtraction because 0 - 1 would wrap in
        // unsigned arithmetic.
        const int bExp = i % 3 == 0 ? a.exponent() + (static_cast<int>(gen() % 3) - 1) : a.exponent() + spread(gen);
        const SoftExtended b = SoftExtended::fromParts(gen() & 1, bExp, bSig);
        const long double x = toX87(a), y = toX87(b);
        // The operands convert exactly, so each wanted value carries just the one rounding of the
        // processor's operation. Exponents of b stay within -110 to 110, so no result comes near
        // the format's limits.
        const SoftExtended want[] = {fromX87(x + y), fromX87(x - y), fromX87(x * y), fromX87(x / y)};
        const SoftExtended got[] = {a + b, a - b, a * b, a / b};
        for (int op = 0; op < 4; ++op)
            if (!(got[op] == want[op])) {
                // The operator's character is picked by op, so this string, want and got must list
                // the operations in the same order.
                ADD_FAILURE() << "operation " << "+-*/"[op] << " on " << a << " and " << b << ": " << got[op]
                              << " instead of " << want[op];
                ++failures;
            }
        // The same significand scaled into int's range for the truncation.
        const SoftExtended small = SoftExtended::fromParts(a.negative(), std::abs(a.exponent()) % 31, a.significand());
        // The remainder limits the exponent to 0 to 30 and so the magnitude to below 2^31, because
        // converting a larger value to int is undefined in C++. An exponent of -40, for example,
        // becomes 9.
        if (small.truncToInt() != static_cast<int>(toX87(small))) {
            ADD_FAILURE() << "trunc of " << small;
            ++failures;
        }
        // The cast is the processor's own single rounding from 64 to 53 bits, at exponents where a
        // double neither overflows nor becomes subnormal.
        if (a.toDouble() != static_cast<double>(x)) {
            ADD_FAILURE() << "toDouble of " << a;
            ++failures;
        }
    }
}

// The C library's long double sine and cosine are not always correctly rounded
// (see the Trig table), but they are never more than one unit away from ours
// over the clock's angles: the geometry's products then differ by at most
// a unit or two, which can move a truncated pixel only at a whole number.
TEST(AgainstX87, SineAndCosineWithinOneUnitOverTheDial)
{
    std::mt19937_64 gen(42);
    std::uniform_real_distribution<double> angle(-4.8, 4.8);
    int differing = 0;
    for (int i = 0; i < 300'000; ++i) {
        const double phi = angle(gen);
        const SoftExtended x(phi);
        // Both functions run on each angle, which makes the 600,000 comparisons that the limit at
        // the end is a fraction of.
        for (bool cosine : {false, true}) {
            const SoftExtended soft = cosine ? cos(x) : sin(x);
            // The angle is widened before the call to select the long double overload; the double
            // one would return a result already rounded to 53 bits.
            const long double x87 = cosine ? std::cos(static_cast<long double>(phi)) : std::sin(static_cast<long double>(phi));
            const SoftExtended lib = fromX87(x87);
            if (soft == lib)
                continue;
            ++differing;
            // The worth of the last significand bit at the size of our result: for a value in
            // [0.5, 1) the exponent is -1 and the unit is 2^-64.
            const long double unit = std::ldexp(1.0L, soft.exponent() - 63);
            ASSERT_LE(std::fabs(toX87(soft) - x87), unit) << (cosine ? "cos " : "sin ") << phi;
        }
    }
    // Correct rounding is not what the library promises, so some differ; far from all.
    EXPECT_LT(differing, 600'000 / 10);
}

#endif

} // namespace
} // namespace zentik
