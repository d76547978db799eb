#include "colour/copy_formats.h"

#include <gtest/gtest.h>

#include <ostream>

namespace zentik {
namespace {

struct CopyCase {
    std::int32_t r, g, b;
    const char* hex;
    const char* rgb;
    const char* hsl;
    const char* packed;
    friend void PrintTo(const CopyCase& c, std::ostream* os) { *os << c.r << "," << c.g << "," << c.b; }
};

const CopyCase kCases[] = {
    {136, 204, 255, "#88CCFF", "rgb(136, 204, 255)", "hsl(206, 100%, 77%)", "0x00FFCC88"},
    {17, 153, 17, "#119911", "rgb(17, 153, 17)", "hsl(120, 80%, 33%)", "0x00119911"},
    {0, 0, 0, "#000000", "rgb(0, 0, 0)", "hsl(0, 0%, 0%)", "0x00000000"},
    {255, 255, 255, "#FFFFFF", "rgb(255, 255, 255)", "hsl(0, 0%, 100%)", "0x00FFFFFF"},
    {18, 52, 86, "#123456", "rgb(18, 52, 86)", "hsl(210, 65%, 20%)", "0x00563412"},
    {128, 127, 64, "#807F40", "rgb(128, 127, 64)", "hsl(59, 33%, 38%)", "0x00407F80"},
    // A hue of 359.76 rounds to 360, which is written as 0.
    {255, 0, 1, "#FF0001", "rgb(255, 0, 1)", "hsl(0, 100%, 50%)", "0x000100FF"},
    {1, 2, 3, "#010203", "rgb(1, 2, 3)", "hsl(210, 50%, 1%)", "0x00030201"},
    // Green and blue as the largest component take the other two hue formulas.
    {10, 200, 100, "#0AC864", "rgb(10, 200, 100)", "hsl(148, 90%, 41%)", "0x0064C80A"},
    {100, 10, 200, "#640AC8", "rgb(100, 10, 200)", "hsl(268, 90%, 41%)", "0x00C80A64"},
    // A hand-edited settings file can hold anything; the copies show what the bars would.
    {300, -20, 255, "#FF00FF", "rgb(255, 0, 255)", "hsl(300, 100%, 50%)", "0x00FF00FF"},
};

class CopyTable : public ::testing::TestWithParam<CopyCase> {};

TEST_P(CopyTable, AllFourFormats)
{
    const CopyCase& c = GetParam();
    ColorSlot slot;
    slot.set(c.r, c.g, c.b);
    EXPECT_EQ(copyText(slot, CopyFormat::Hex), c.hex);
    EXPECT_EQ(copyText(slot, CopyFormat::Rgb), c.rgb);
    EXPECT_EQ(copyText(slot, CopyFormat::Hsl), c.hsl);
    EXPECT_EQ(copyText(slot, CopyFormat::Packed), c.packed);
}

INSTANTIATE_TEST_SUITE_P(Cases, CopyTable, ::testing::ValuesIn(kCases));

} // namespace
} // namespace zentik
