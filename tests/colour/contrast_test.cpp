#include "colour/contrast.h"
#include "support/fakes/fake_text_box.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace zentik {
namespace {

struct ContrastCase {
    const char* name;
    TColor mojiro;
    TColor baniro;
    const char* verdict;
    friend void PrintTo(const ContrastCase& c, std::ostream* os) { *os << c.name; }
};

constexpr TColor rgb(unsigned r, unsigned g, unsigned b) { return r | (g << 8) | (b << 16); }
constexpr TColor kWhite = rgb(255, 255, 255);

// The boundary pairs are the mixed colours whose ratio against white lies nearest
// each threshold on either side (found by a search over all greens with red = blue),
// so a wrong channel weight or a rounded instead of truncated ratio moves them across.
const ContrastCase kCases[] = {
    {"black on white", rgb(0, 0, 0), kWhite, "コントラスト比 21.00:1 AAA"},
    {"white on black", kWhite, rgb(0, 0, 0), "コントラスト比 21.00:1 AAA"},
    {"white on white", kWhite, kWhite, "コントラスト比 1.00:1 不足"},
    {"777777 on white", rgb(0x77, 0x77, 0x77), kWhite, "コントラスト比 4.47:1 AA大"},
    {"default colours", rgb(17, 153, 17), rgb(136, 204, 255), "コントラスト比 2.17:1 不足"},
    {"2.99995 under 3", rgb(49, 171, 49), kWhite, "コントラスト比 2.99:1 不足"},
    {"3.00009 over 3", rgb(146, 150, 146), kWhite, "コントラスト比 3.00:1 AA大"},
    {"4.49975 under 4.5", rgb(148, 104, 148), kWhite, "コントラスト比 4.49:1 AA大"},
    {"4.50018 over 4.5", rgb(209, 8, 209), kWhite, "コントラスト比 4.50:1 AA"},
    {"6.99965 under 7", rgb(153, 30, 153), kWhite, "コントラスト比 6.99:1 AA"},
    {"7.00072 over 7", rgb(78, 93, 78), kWhite, "コントラスト比 7.00:1 AAA"},
    // Dark codes fall on the straight part of the transfer curve (10/255 < 0.03928).
    {"dark blue on black", rgb(0, 0, 10), rgb(0, 0, 0), "コントラスト比 1.00:1 不足"},
    {"pure blue on white", rgb(0, 0, 255), kWhite, "コントラスト比 8.59:1 AAA"},
    {"pure red on white", rgb(255, 0, 0), kWhite, "コントラスト比 3.99:1 AA大"},
};

class ContrastTable : public ::testing::TestWithParam<ContrastCase> {};

TEST_P(ContrastTable, VerdictText)
{
    const ContrastCase& c = GetParam();
    EXPECT_EQ(contrastVerdict(c.mojiro, c.baniro), c.verdict);
    // The ratio does not depend on which colour is the lighter one.
    EXPECT_EQ(contrastVerdict(c.baniro, c.mojiro), c.verdict);
}

INSTANTIATE_TEST_SUITE_P(Cases, ContrastTable, ::testing::ValuesIn(kCases));

TEST(Contrast, LuminanceEndsAndChannelWeights)
{
    EXPECT_DOUBLE_EQ(relativeLuminance(rgb(0, 0, 0)), 0.0);
    EXPECT_NEAR(relativeLuminance(kWhite), 1.0, 1e-12);
    EXPECT_NEAR(relativeLuminance(rgb(255, 0, 0)), 0.2126, 1e-12);
    EXPECT_NEAR(relativeLuminance(rgb(0, 255, 0)), 0.7152, 1e-12);
    EXPECT_NEAR(relativeLuminance(rgb(0, 0, 255)), 0.0722, 1e-12);
    // The straight part: 10/255/12.92 for green alone.
    EXPECT_NEAR(relativeLuminance(rgb(0, 10, 0)), 0.7152 * 10.0 / 255.0 / 12.92, 1e-12);
    // The top byte of a TColor is not a colour.
    EXPECT_DOUBLE_EQ(relativeLuminance(0xFF000000u), 0.0);
}

TEST(Contrast, LevelsAtTheirThresholds)
{
    const struct {
        int hundredths;
        const char* name;
    } levels[] = {{100, "不足"}, {299, "不足"}, {300, "AA大"}, {449, "AA大"},
                  {450, "AA"},   {699, "AA"},   {700, "AAA"}, {2100, "AAA"}};
    for (const auto& l : levels)
        EXPECT_STREQ(contrastLevelName(contrastLevel(l.hundredths)), l.name) << l.hundredths;
}

struct StatusRig {
    std::vector<std::string> log;
    test::FakeBox bar{"status", log};
    ContrastStatus status{bar};
};

TEST(ContrastStatus, WritesOnlyWhenTheTextChanges)
{
    StatusRig rig;
    rig.status.update(false, true, rgb(0, 0, 0), kWhite);
    rig.status.update(false, true, rgb(0, 0, 0), kWhite);
    rig.status.update(false, true, rgb(0, 0, 0), kWhite);
    EXPECT_EQ(rig.log, (std::vector<std::string>{"text status=コントラスト比 21.00:1 AAA"}));
    // Either colour's change shows at the next update.
    rig.status.update(false, true, kWhite, kWhite);
    rig.status.update(false, true, kWhite, rgb(0, 0, 0));
    EXPECT_EQ(rig.bar.setCount, 3);
    EXPECT_EQ(rig.bar.text(), "コントラスト比 21.00:1 AAA");
}

TEST(ContrastStatus, LeavesThePickersMessageAlone)
{
    StatusRig rig;
    rig.status.update(false, true, rgb(0, 0, 0), kWhite);
    rig.bar.type("色取得中：キャンセルはスペースキー"); // the picker's toggle wrote it
    rig.status.update(true, true, kWhite, kWhite);
    rig.status.update(true, false, kWhite, kWhite);
    EXPECT_EQ(rig.bar.text(), "色取得中：キャンセルはスペースキー");
    EXPECT_EQ(rig.bar.setCount, 1);
    rig.bar.type(""); // picker off again
    rig.status.update(false, true, kWhite, kWhite);
    EXPECT_EQ(rig.bar.text(), "コントラスト比 1.00:1 不足");
}

TEST(ContrastStatus, SwitchedOffEmptiesTheBarOnce)
{
    StatusRig rig;
    rig.status.update(false, true, rgb(0, 0, 0), kWhite);
    rig.status.update(false, false, rgb(0, 0, 0), kWhite);
    EXPECT_EQ(rig.bar.text(), "");
    rig.bar.type("something else");
    rig.status.update(false, false, rgb(0, 0, 0), kWhite);
    EXPECT_EQ(rig.bar.text(), "something else");
    EXPECT_EQ(rig.bar.setCount, 2);
    // Switched off from the start: nothing is written at all.
    StatusRig off;
    off.status.update(false, false, rgb(0, 0, 0), kWhite);
    EXPECT_EQ(off.bar.setCount, 0);
}

} // namespace
} // namespace zentik
