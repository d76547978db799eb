/*
 * Checks how the colour chosen by ColorTarget travels between three bars, its slot in the state
 * and four text readouts. The tests run barToColor or colorToBar on a ColourRig and then look at
 * the slots, the texts and the shared log of bar reads, bar moves and text writes. A bar stands at
 * 255 minus its component, so both directions use the same inversion. Because barToColor with true
 * overwrites the slot from the bars, colorToBar has to run after a slot is loaded or selected, or
 * the next tick would replace its colour with the old bar positions.
 */
#include "colour/colour.h"
#include "colour_rig.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <vector>

namespace zentik {
namespace {

using test::ColourRig;
using test::sameSlot;
using Log = std::vector<std::string>;

// Position 119 gives 255 - 119 = 136, or 88 in hex; 51 gives 204 and 0 gives 255. The last readout
// is in percent: 136 of 255 is 53.3, written as 53.
TEST(BarToColor, TakesTheBarsInOrderThenWritesTheReadoutsInOrder)
{
    ColourRig rig;
    rig.placeBars(119, 51, 0);
    barToColor(rig.state, rig.bars(), rig.readouts(), true);
    EXPECT_EQ(rig.log, (Log{"read red", "read green", "read blue",
                            "text edrgb16=88CCFF", "text edBGR=FFCC88",
                            "text Edrgb10=136,204,255", "text edRGB100=53,80,100"}));
}

// The texts are in the order edrgb16, edBGR, Edrgb10, edRGB100, as ColourRig::texts() returns
// them. PrintTo makes a failure name the bar positions instead of dumping the bytes of the struct.
struct BarCase {
    int red, green, blue;       // bar positions
    std::int32_t r, g, b;       // components taken from them
    Log texts;
    friend void PrintTo(const BarCase& c, std::ostream* os) { *os << c.red << "," << c.green << "," << c.blue; }
};

// The unequal components 1, 2, 3 show up swapped channels, and they show that percentages round to
// nearest: 2 of 255 is 0.78 and gives 1, while 1 of 255 is 0.39 and gives 0.
const BarCase kBarCases[] = {
    {0, 0, 0, 255, 255, 255, {"FFFFFF", "FFFFFF", "255,255,255", "100,100,100"}},
    {255, 255, 255, 0, 0, 0, {"000000", "000000", "0,0,0", "0,0,0"}},
    {119, 51, 0, 136, 204, 255, {"88CCFF", "FFCC88", "136,204,255", "53,80,100"}},
    {254, 253, 252, 1, 2, 3, {"010203", "030201", "1,2,3", "0,1,1"}},
    {127, 128, 191, 128, 127, 64, {"807F40", "407F80", "128,127,64", "50,50,25"}},
};

class BarToColorTable : public ::testing::TestWithParam<BarCase> {};

TEST_P(BarToColorTable, ComponentIs255MinusPosition)
{
    const BarCase& c = GetParam();
    for (std::int32_t target : {0, 1}) {
        ColourRig rig;
        rig.state.ColorTarget = target;
        // A copy of the slot that is not selected, taken before the call to prove that it stays
        // untouched.
        const ColorSlot other = target == 0 ? rig.state.mojiro : rig.state.baniro;
        rig.placeBars(c.red, c.green, c.blue);
        barToColor(rig.state, rig.bars(), rig.readouts(), true);
        const ColorSlot& slot = target == 0 ? rig.state.baniro : rig.state.mojiro;
        EXPECT_EQ(slot.Red, c.r);
        EXPECT_EQ(slot.Green, c.g);
        EXPECT_EQ(slot.Blue, c.b);
        EXPECT_EQ(slot.Color, packColor(c.r, c.g, c.b));
        EXPECT_TRUE(sameSlot(target == 0 ? rig.state.mojiro : rig.state.baniro, other));
        EXPECT_EQ(rig.texts(), c.texts);
        // Reading the bars must not move them, so no position may have been written back.
        EXPECT_TRUE(rig.red.writes.empty() && rig.green.writes.empty() && rig.blue.writes.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Positions, BarToColorTable, ::testing::ValuesIn(kBarCases));

// The bars stand at 0, which would make every component 255 if they were taken; the slot's 17,
// 153, 17 must survive and appear in the texts.
TEST(BarToColor, WithoutTakingTheBarsFormatsTheSlotAsItIs)
{
    ColourRig rig;
    rig.state.ColorTarget = 1;
    rig.placeBars(0, 0, 0);
    barToColor(rig.state, rig.bars(), rig.readouts(), false);
    EXPECT_EQ(rig.state.mojiro.Red, 17);
    EXPECT_EQ(rig.state.mojiro.Color, 0x119911u);
    EXPECT_EQ(rig.texts(), (Log{"119911", "119911", "17,153,17", "7,60,7"}));
    // rfind with position 0 can match only at the start of the entry, so this is a prefix test.
    for (const std::string& entry : rig.log)
        EXPECT_NE(entry.rfind("read ", 0), 0u) << "bar read: " << entry;
}

TEST(BarToColor, UnchangedReadoutIsNotRewritten)
{
    ColourRig rig;
    rig.placeBars(119, 51, 0);
    barToColor(rig.state, rig.bars(), rig.readouts(), true);
    ASSERT_EQ(rig.totalSetText(), 4);

    barToColor(rig.state, rig.bars(), rig.readouts(), true);
    EXPECT_EQ(rig.edrgb16.setCount, 1);
    EXPECT_EQ(rig.edBGR.setCount, 1);
    EXPECT_EQ(rig.Edrgb10.setCount, 1);
    EXPECT_EQ(rig.edRGB100.setCount, 1);

    // Red 136 -> 135: the hex and decimal texts change, 53 % does not.
    rig.red.place(120);
    // 135 of 255 is 52.9 %, which rounds to the same 53 as before, so the fourth box is not
    // written again.
    barToColor(rig.state, rig.bars(), rig.readouts(), true);
    EXPECT_EQ(rig.edrgb16.setCount, 2);
    EXPECT_EQ(rig.edBGR.setCount, 2);
    EXPECT_EQ(rig.Edrgb10.setCount, 2);
    EXPECT_EQ(rig.edRGB100.setCount, 1);
    EXPECT_EQ(rig.texts(), (Log{"87CCFF", "FFCC87", "135,204,255", "53,80,100"}));
}

// The new text is compared with what the box holds now, not with what was last written to it;
// otherwise typed text would stay until the colour changed. The two boxes nobody typed in keep
// their count of one.
TEST(BarToColor, TypedTextIsReplacedAtTheNextTick)
{
    ColourRig rig;
    rig.placeBars(119, 51, 0);
    barToColor(rig.state, rig.bars(), rig.readouts(), true);
    rig.edBGR.type("FFCC8");
    rig.edRGB100.type("53,80,100x");
    barToColor(rig.state, rig.bars(), rig.readouts(), true);
    EXPECT_EQ(rig.edBGR.text(), "FFCC88");
    EXPECT_EQ(rig.edRGB100.text(), "53,80,100");
    EXPECT_EQ(rig.edrgb16.setCount, 1);
    EXPECT_EQ(rig.Edrgb10.setCount, 1);
}

TEST(ColorToBar, DefaultsWithBaniroSelected)
{
    ColourRig rig;
    colorToBar(rig.state, rig.bars());
    EXPECT_EQ(rig.log, (Log{"set red=119", "set green=51", "set blue=0"}));
    // Blue sits in the high byte and red in the low one: 255, 204, 136 are FF, CC, 88.
    EXPECT_EQ(rig.state.baniro.Color, 0xFFCC88u);
    EXPECT_EQ(rig.totalSetText(), 0);

    barToColor(rig.state, rig.bars(), rig.readouts(), true);
    EXPECT_EQ(rig.texts(), (Log{"88CCFF", "FFCC88", "136,204,255", "53,80,100"}));
}

// The bars move to 255 - 17 = 238 and 255 - 153 = 102 before the next tick reads them, so that
// tick gives mojiro its own colour back instead of baniro's.
TEST(ColorToBar, SelectingMojiroMovesTheBarsAndKeepsBaniro)
{
    ColourRig rig;
    const ColorSlot baniro = rig.state.baniro;
    rig.state.ColorTarget = 1;
    colorToBar(rig.state, rig.bars());
    EXPECT_EQ(rig.log, (Log{"set red=238", "set green=102", "set blue=238"}));
    barToColor(rig.state, rig.bars(), rig.readouts(), true);
    EXPECT_EQ(rig.texts(), (Log{"119911", "119911", "17,153,17", "7,60,7"}));
    EXPECT_TRUE(sameSlot(rig.state.baniro, baniro));
    EXPECT_EQ(rig.state.mojiro.Color, 0x119911u);
}

TEST(ColorTarget, NeitherSlotChangesNothing)
{
    for (std::int32_t target : {2, -1, 7}) {
        ColourRig rig;
        rig.placeBars(119, 51, 0);
        barToColor(rig.state, rig.bars(), rig.readouts(), true); // readouts hold baniro's texts
        rig.placeBars(10, 20, 30);
        // Dropping the earlier entries leaves the log to the three calls made with the invalid
        // target.
        rig.log.clear();
        const ColourState before = rig.state;
        rig.state.ColorTarget = target;

        barToColor(rig.state, rig.bars(), rig.readouts(), true);
        barToColor(rig.state, rig.bars(), rig.readouts(), false);
        colorToBar(rig.state, rig.bars());

        EXPECT_TRUE(rig.log.empty()) << target << ": " << ::testing::PrintToString(rig.log);
        EXPECT_TRUE(sameSlot(rig.state.baniro, before.baniro));
        EXPECT_TRUE(sameSlot(rig.state.mojiro, before.mojiro));
        EXPECT_EQ(rig.texts(), (Log{"88CCFF", "FFCC88", "136,204,255", "53,80,100"}));
        EXPECT_EQ(rig.red.at(), 10);
        EXPECT_EQ(rig.green.at(), 20);
        EXPECT_EQ(rig.blue.at(), 30);
    }
}

TEST(Clamping, LoadedOutOfRangeComponentsAreClampedOnlyOnceSelected)
{
    ColourRig rig;
    rig.state.baniro.set(300, 204, 255);
    rig.state.mojiro.set(17, 153, -20);
    const ColorSlot loadedMojiro = rig.state.mojiro;
    ASSERT_EQ(rig.state.baniro.Color, packColor(300, 204, 255));

    // baniro selected: the bar clamps 255 - 300 to 0, the tick takes 255 back.
    colorToBar(rig.state, rig.bars());
    EXPECT_EQ(rig.log, (Log{"set red=0", "set green=51", "set blue=0"}));
    EXPECT_EQ(rig.state.baniro.Red, 300) << "colorToBar must not write the slot";
    barToColor(rig.state, rig.bars(), rig.readouts(), true);
    EXPECT_EQ(rig.state.baniro.Red, 255);
    EXPECT_EQ(rig.state.baniro.Color, 0xFFCCFFu);
    EXPECT_EQ(rig.texts(), (Log{"FFCCFF", "FFCCFF", "255,204,255", "100,80,100"}));

    // mojiro keeps its loaded values and packed colour until it is selected.
    EXPECT_TRUE(sameSlot(rig.state.mojiro, loadedMojiro));
    // -20 is 0xFFFFFFEC in 32 bits, and shifted left by 16 it leaves 0xFFEC0000; the sign bits
    // thus reach the top byte. Green 0x99 and red 0x11 fill the low half.
    EXPECT_EQ(rig.state.mojiro.Color, 0xFFEC9911u);

    rig.state.ColorTarget = 1;
    rig.log.clear();
    colorToBar(rig.state, rig.bars());
    // Blue is 255 - (-20) = 275, which the bar limits to 255; the next tick turns that into
    // component 0.
    EXPECT_EQ(rig.log, (Log{"set red=238", "set green=102", "set blue=255"}));
    EXPECT_EQ(rig.state.mojiro.Blue, -20);
    barToColor(rig.state, rig.bars(), rig.readouts(), true);
    EXPECT_EQ(rig.state.mojiro.Blue, 0);
    EXPECT_EQ(rig.state.mojiro.Color, 0x009911u);
    EXPECT_EQ(rig.texts(), (Log{"119900", "009911", "17,153,0", "7,60,0"}));
    EXPECT_EQ(rig.state.baniro.Color, 0xFFCCFFu);
}

// 255 minus the smallest 32-bit integer does not fit in 32 bits, and a wrapped result would be
// negative and put the red bar at 0 instead of 255.
TEST(Clamping, ExtremeLoadedValuesDoNotOverflow)
{
    ColourRig rig;
    rig.state.baniro.set(std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(), 0);
    colorToBar(rig.state, rig.bars());
    EXPECT_EQ(rig.log, (Log{"set red=255", "set green=0", "set blue=255"}));
}

} // namespace
} // namespace zentik
