/*
 * Checks one step of the picker: read a pixel, store it in the selected slot and move the three
 * bars. A colour holds red in its lowest byte and blue in its third, and each bar stands at 255
 * minus its channel. The rig's log gathers the calls in order. Some tests then run barToColor,
 * which goes the other way, from the bars back to the slot and the readouts.
 */
#include "picker/sample_step.h"
#include "colour/colour_rig.h"
#include "support/fakes/fake_pixel_reader.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace zentik {
namespace {

using test::ColourRig;
using test::FakePixelReader;
using test::sameSlot;
using Log = std::vector<std::string>;

TEST(PickerSample, LoadsThePixelIntoBaniroAndMovesTheBars)
{
    ColourRig rig;
    // Reader and bars write to the same log, so the test also proves that the read comes before
    // the bars move.
    FakePixelReader reader(0x00563412u, &rig.log);
    const ColorSlot mojiro = rig.state.mojiro;

    tmrsyutokSample(true, reader, rig.state, rig.bars());

    // 0x00563412 splits into red 0x12 = 18, green 0x34 = 52 and blue 0x56 = 86, which puts the
    // bars at 237, 203 and 169.
    EXPECT_EQ(rig.state.baniro.Red, 18);
    EXPECT_EQ(rig.state.baniro.Green, 52);
    EXPECT_EQ(rig.state.baniro.Blue, 86);
    EXPECT_EQ(rig.state.baniro.Color, 0x00563412u);
    EXPECT_TRUE(sameSlot(rig.state.mojiro, mojiro));
    EXPECT_EQ(rig.log, (Log{"read pixel", "set red=237", "set green=203", "set blue=169"}));
    EXPECT_EQ(rig.totalSetText(), 0) << "the sample leaves the readouts to the clock tick";

    barToColor(rig.state, rig.bars(), rig.readouts(), true);
    // The two readouts show the same colour in opposite byte orders, red first here and blue first
    // below.
    EXPECT_EQ(rig.edrgb16.text(), "123456");
    EXPECT_EQ(rig.edBGR.text(), "563412");
    EXPECT_EQ(rig.state.baniro.Color, 0x00563412u);
}

TEST(PickerSample, TopByteIsIgnored)
{
    ColourRig rig;
    FakePixelReader reader(0xAB563412u);
    tmrsyutokSample(true, reader, rig.state, rig.bars());
    EXPECT_EQ(rig.state.baniro.Color, 0x00563412u);
    EXPECT_EQ(rig.state.baniro.Red, 18);
    EXPECT_EQ(rig.state.baniro.Blue, 86);
}

TEST(PickerSample, GoesToMojiroWhenItIsSelected)
{
    ColourRig rig;
    // Target 1 is mojiro; the tests that leave ColorTarget alone fill baniro.
    rig.state.ColorTarget = 1;
    FakePixelReader reader(0x00102030u);
    const ColorSlot baniro = rig.state.baniro;
    tmrsyutokSample(true, reader, rig.state, rig.bars());
    EXPECT_EQ(rig.state.mojiro.Red, 0x30);
    EXPECT_EQ(rig.state.mojiro.Green, 0x20);
    EXPECT_EQ(rig.state.mojiro.Blue, 0x10);
    EXPECT_EQ(rig.state.mojiro.Color, 0x00102030u);
    EXPECT_TRUE(sameSlot(rig.state.baniro, baniro));
    EXPECT_EQ(rig.log, (Log{"set red=207", "set green=223", "set blue=239"}));
}

TEST(PickerSample, FailedReadTurnsTheSlotWhite)
{
    ColourRig rig;
    // A reader with no value stands for a failed read. It still counts as a sample: the slot turns
    // white and the bars go to 255 - 255 = 0.
    FakePixelReader reader(std::nullopt);
    tmrsyutokSample(true, reader, rig.state, rig.bars());
    EXPECT_EQ(reader.reads, 1);
    EXPECT_EQ(rig.state.baniro.Red, 255);
    EXPECT_EQ(rig.state.baniro.Green, 255);
    EXPECT_EQ(rig.state.baniro.Blue, 255);
    EXPECT_EQ(rig.state.baniro.Color, 0x00FFFFFFu);
    EXPECT_EQ(rig.log, (Log{"set red=0", "set green=0", "set blue=0"}));
}

TEST(PickerSample, NoSlotSelectedReadsButStoresNothing)
{
    // Values on both sides of the valid targets 0 and 1. The pixel is read all the same, but
    // neither slot nor bar may change.
    for (std::int32_t target : {2, -1}) {
        ColourRig rig;
        rig.state.ColorTarget = target;
        rig.placeBars(1, 2, 3);
        const ColourState before = rig.state;
        FakePixelReader reader(0x00563412u, &rig.log);
        tmrsyutokSample(true, reader, rig.state, rig.bars());
        EXPECT_EQ(rig.log, (Log{"read pixel"})) << target;
        EXPECT_TRUE(sameSlot(rig.state.baniro, before.baniro));
        EXPECT_TRUE(sameSlot(rig.state.mojiro, before.mojiro));
        EXPECT_EQ(rig.red.at(), 1);
        EXPECT_EQ(rig.green.at(), 2);
        EXPECT_EQ(rig.blue.at(), 3);
    }
}

TEST(PickerSample, OffDoesNotTouchTheScreen)
{
    ColourRig rig;
    rig.placeBars(1, 2, 3);
    const ColourState before = rig.state;
    FakePixelReader reader(0x00563412u);
    tmrsyutokSample(false, reader, rig.state, rig.bars());
    // Switched off, the step must return before the read, not merely drop its result.
    EXPECT_EQ(reader.reads, 0);
    EXPECT_TRUE(rig.log.empty());
    EXPECT_TRUE(sameSlot(rig.state.baniro, before.baniro));
    EXPECT_TRUE(sameSlot(rig.state.mojiro, before.mojiro));
}

TEST(PickerSample, SampleSurvivesTheNextClockTick)
{
    // The tick reads the bars the sample moved, 255 - (255 - c) = c.
    for (TColor value : {0x00000000u, 0x00FFFFFFu, 0x00010203u, 0x00FF00FEu}) {
        ColourRig rig;
        FakePixelReader reader(value);
        tmrsyutokSample(true, reader, rig.state, rig.bars());
        barToColor(rig.state, rig.bars(), rig.readouts(), true);
        EXPECT_EQ(rig.state.baniro.Color, value);
    }
}

} // namespace
} // namespace zentik
