/*
 * Checks how colour components become text and packed values, and how bar positions and the
 * selected slot are bounded. The readout functions and packColor take raw 32-bit components and do
 * not clamp them, so the tables cover both ordinary 0 to 255 values and ones far outside. Clamping
 * is a separate step, tested through clampBarPosition. The texts must also stay the same whatever
 * C locale the process has set.
 */
#include "colour/colour.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>

namespace zentik {
namespace {

struct ReadoutCase {
    std::int32_t r, g, b;
    const char* rgb16;
    const char* bgr16;
    const char* rgb10;
    const char* rgb100;
    // googletest finds PrintTo through the argument's type and names a failing case with it,
    // instead of dumping the struct's bytes.
    friend void PrintTo(const ReadoutCase& c, std::ostream* os) { *os << c.r << "," << c.g << "," << c.b; }
};

const ReadoutCase kReadouts[] = {
    {136, 204, 255, "88CCFF", "FFCC88", "136,204,255", "53,80,100"},
    {17, 153, 17, "119911", "119911", "17,153,17", "7,60,7"},
    {0, 0, 0, "000000", "000000", "0,0,0", "0,0,0"},
    {255, 255, 255, "FFFFFF", "FFFFFF", "255,255,255", "100,100,100"},
    {1, 2, 3, "010203", "030201", "1,2,3", "0,1,1"},
    {128, 127, 64, "807F40", "407F80", "128,127,64", "50,50,25"},
};

class ReadoutTable : public ::testing::TestWithParam<ReadoutCase> {};

TEST_P(ReadoutTable, FormatsAllFourTexts)
{
    const ReadoutCase& c = GetParam();
    EXPECT_EQ(readoutRgb16(c.r, c.g, c.b), c.rgb16);
    EXPECT_EQ(readoutBgr16(c.r, c.g, c.b), c.bgr16);
    EXPECT_EQ(readoutRgb10(c.r, c.g, c.b), c.rgb10);
    EXPECT_EQ(readoutRgb100(c.r, c.g, c.b), c.rgb100);
}

INSTANTIATE_TEST_SUITE_P(WorkedExamples, ReadoutTable, ::testing::ValuesIn(kReadouts));

TEST(Readout, PercentOfEveryComponentRoundsToNearest)
{
    for (int v = 0; v <= 255; ++v) {
        // This is 100 * v / 255 rounded to nearest, in integers: it equals 20 * v / 51, and adding
        // one half gives (40 * v + 51) / 102. For v = 127 that is 5131 / 102 = 50. A tie cannot
        // occur, because 40 * v is even and an odd multiple of 51 is odd, so the rounding rule for
        // halves does not matter.
        const int expected = (40 * v + 51) / 102;
        const std::string e = std::to_string(expected);
        // v in each of the three places, so no channel is mixed up with another.
        EXPECT_EQ(readoutRgb100(v, 0, 255), e + ",0,100") << "v=" << v;
        EXPECT_EQ(readoutRgb100(255, v, 0), "100," + e + ",0") << "v=" << v;
        EXPECT_EQ(readoutRgb100(0, 255, v), "0,100," + e) << "v=" << v;
    }
}

TEST(Readout, HexAndDecimalOfEveryComponent)
{
    const char* digits = "0123456789ABCDEF";
    for (int v = 0; v <= 255; ++v) {
        const std::string h{digits[v / 16], digits[v % 16]};
        EXPECT_EQ(readoutRgb16(v, 0, 0), h + "0000");
        EXPECT_EQ(readoutBgr16(v, 0, 0), "0000" + h);
        EXPECT_EQ(readoutRgb10(0, v, 0), "0," + std::to_string(v) + ",0");
    }
}

// Only a loaded slot that has not been taken from the bars yet can hold these.
struct OutOfRangeCase {
    std::int32_t v;
    const char* hex;
    const char* dec;
    const char* pct;
    friend void PrintTo(const OutOfRangeCase& c, std::ostream* os) { *os << c.v; }
};

// Hex is padded to two digits but never cut, and negatives print as their 32-bit two's complement.
// Percentages are not limited to 100: 300 gives 117.6, printed as 118. The two extreme values need
// a percentage computed in more than 32 bits, since 100 times either one overflows.
const OutOfRangeCase kOutOfRange[] = {
    {256, "100", "256", "100"},
    {300, "12C", "300", "118"},
    {4096, "1000", "4096", "1606"},
    {-1, "FFFFFFFF", "-1", "0"}, // -0.39 prints as 0, not -0
    {-20, "FFFFFFEC", "-20", "-8"},
    {std::numeric_limits<std::int32_t>::max(), "7FFFFFFF", "2147483647", "842150450"},
    {std::numeric_limits<std::int32_t>::min(), "80000000", "-2147483648", "-842150450"},
};

class OutOfRangeReadout : public ::testing::TestWithParam<OutOfRangeCase> {};

TEST_P(OutOfRangeReadout, FormatsLikeTheIntegerFormats)
{
    const OutOfRangeCase& c = GetParam();
    EXPECT_EQ(readoutRgb16(c.v, 0, 1), std::string(c.hex) + "0001");
    // In the reversed order blue 1 and green 0 come first as 0100, and the oversized red follows
    // at its full length.
    EXPECT_EQ(readoutBgr16(c.v, 0, 1), std::string("0100") + c.hex);
    EXPECT_EQ(readoutRgb10(1, c.v, 2), std::string("1,") + c.dec + ",2");
    EXPECT_EQ(readoutRgb100(255, 0, c.v), std::string("100,0,") + c.pct);
}

INSTANTIATE_TEST_SUITE_P(LoadedValues, OutOfRangeReadout, ::testing::ValuesIn(kOutOfRange));

TEST(Readout, TextsDoNotFollowTheCLocale)
{
    // Copied into a string because a later setlocale call may overwrite the buffer the pointer
    // refers to.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    // A locale with a decimal comma and a thousands point, where one is installed.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8"}) {
        // setlocale returns null and changes nothing when the locale is not installed. If none of
        // them is, the checks still run under the current locale, which the trace below names.
        if (std::setlocale(LC_ALL, name))
            break;
    }
    SCOPED_TRACE(std::string("locale ") + std::setlocale(LC_ALL, nullptr));
    EXPECT_EQ(readoutRgb16(136, 204, 255), "88CCFF");
    EXPECT_EQ(readoutBgr16(128, 127, 64), "407F80");
    // A component of four digits is needed here, as grouping would turn 1234 into 1.234.
    EXPECT_EQ(readoutRgb10(1234, 204, 255), "1234,204,255");
    EXPECT_EQ(readoutRgb100(136, 204, 4096), "53,80,1606");
    // The checks above are EXPECTs, so a failure still reaches this line and the next test does
    // not inherit the locale.
    std::setlocale(LC_ALL, saved.c_str());
}

struct PackCase {
    std::int32_t r, g, b;
    TColor packed;
    friend void PrintTo(const PackCase& c, std::ostream* os) { *os << c.r << "," << c.g << "," << c.b; }
};

// The packed value is r + g * 256 + b * 65536 modulo 2^32. For example, blue -20 gives -1310720,
// which is 0xFFEC0000.
const PackCase kPacks[] = {
    {0, 0, 0, 0x000000u},
    {136, 204, 255, 0xFFCC88u},
    {17, 153, 17, 0x119911u},
    {0x12, 0x34, 0x56, 0x563412u},
    {300, 0, 0, 300u},                    // red spills into green
    {0, 256, 0, 0x010000u},               // green spills into blue
    {0, 0, 256, 0x01000000u},             // blue spills into the top byte
    {0, 0, -20, 0xFFEC0000u},             // negative wraps like 32-bit integers
    {-1, 0, 0, 0xFFFFFFFFu},
    {0, 0, std::numeric_limits<std::int32_t>::max(), 0xFFFF0000u},
};

class Packing : public ::testing::TestWithParam<PackCase> {};

TEST_P(Packing, IsPlainWrappingArithmetic)
{
    const PackCase& c = GetParam();
    EXPECT_EQ(packColor(c.r, c.g, c.b), c.packed);
    // The slot must keep the components exactly as given, without clamping, next to the packed
    // value.
    ColorSlot slot;
    slot.set(c.r, c.g, c.b);
    EXPECT_EQ(slot.Red, c.r);
    EXPECT_EQ(slot.Green, c.g);
    EXPECT_EQ(slot.Blue, c.b);
    EXPECT_EQ(slot.Color, c.packed);
}

INSTANTIATE_TEST_SUITE_P(Table, Packing, ::testing::ValuesIn(kPacks));

TEST(ClampBarPosition, KeepsZeroTo255)
{
    // The limits and 2^32 catch a cast to 32 bits made before the clamp: 2^32 would become 0
    // instead of 255.
    const std::pair<std::int64_t, int> cases[] = {
        {0, 0}, {1, 1}, {119, 119}, {254, 254}, {255, 255}, {256, 255}, {-1, 0}, {-45, 0}, {275, 255},
        {std::numeric_limits<std::int64_t>::min(), 0}, {std::numeric_limits<std::int64_t>::max(), 255},
        {std::int64_t{1} << 32, 255},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(clampBarPosition(in), out) << in;
}

TEST(ColourState, SelectedFollowsColorTarget)
{
    ColourState s;
    s.ColorTarget = 0;
    EXPECT_EQ(s.selected(), &s.baniro);
    s.ColorTarget = 1;
    EXPECT_EQ(s.selected(), &s.mojiro);
    const ColourState& cs = s;
    EXPECT_EQ(cs.selected(), &s.mojiro);
    // 256 has a low byte of 0, so a target narrowed to a byte would wrongly select baniro. Callers
    // have to expect null for a target other than 0 or 1.
    for (std::int32_t t : {2, -1, 256, std::numeric_limits<std::int32_t>::min()}) {
        s.ColorTarget = t;
        EXPECT_EQ(s.selected(), nullptr) << t;
        EXPECT_EQ(cs.selected(), nullptr) << t;
    }
}

} // namespace
} // namespace zentik
