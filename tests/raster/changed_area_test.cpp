// The changed bands of a picture: exactly the changed pixels' bounds per band.
#include "raster/changed_area.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace zentik::test {
namespace {

constexpr int kW = 10, kH = 9;

struct BandCase {
    const char* name;
    int band;
    std::vector<Point> changed; // pixels set to another colour
    std::vector<Rect> expected;
};

void PrintTo(const BandCase& c, std::ostream* os)
{
    *os << c.name;
}

class ChangedBandsTest : public ::testing::TestWithParam<BandCase> {};

TEST_P(ChangedBandsTest, CoverEachBandsChangesTightly)
{
    const BandCase& c = GetParam();
    std::vector<std::uint32_t> before(kW * kH, 0x123456), after = before;
    for (const Point& p : c.changed)
        after[static_cast<std::size_t>(p.y * kW + p.x)] = 0xABCDEF;
    EXPECT_EQ(ChangedBands(before.data(), after.data(), kW, kH, c.band), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, ChangedBandsTest,
    ::testing::Values(BandCase{"same", 4, {}, {}},
                      BandCase{"onePixel", 4, {{3, 2}}, {{3, 2, 4, 3}}},
                      BandCase{"corners", 4, {{0, 0}, {9, 8}}, {{0, 0, 1, 1}, {9, 8, 10, 9}}},
                      // Two changes in one band: one rectangle spanning both, rows and columns.
                      BandCase{"diagonalInOneBand", 4, {{1, 4}, {6, 7}}, {{1, 4, 7, 8}}},
                      // The same change split at a band edge, and a last short band.
                      BandCase{"acrossBands", 4, {{5, 3}, {5, 4}, {2, 8}}, {{5, 3, 6, 4}, {5, 4, 6, 5}, {2, 8, 3, 9}}},
                      BandCase{"wholeRowBandOne", 1, {{0, 6}, {9, 6}}, {{0, 6, 10, 7}}},
                      BandCase{"bandZeroIsRows", 0, {{4, 1}, {4, 2}}, {{4, 1, 5, 2}, {4, 2, 5, 3}}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace zentik::test
