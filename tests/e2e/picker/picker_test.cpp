// The screen colour picker on a real desktop: the pen button, the cursor
// moved over windows of known colours, the dial, and the saved colour slots.
#include "main_window.h"

#include <gtest/gtest.h>

namespace zentik::e2e::picker {
namespace {

constexpr Rgb kSquare0x10{171, 69, 51};  // first pattern, square 0, 10

class PickerE2eSampling : public ::testing::Test {
protected:
    Desktop desktop{DesktopOptions{.tray = false}};
};

TEST_F(PickerE2eSampling, DialTakesEachSampledColourAndTheLastOneIsSaved)
{
    App chosen(desktop, colourWindow(kChosen, kChosenPlace));
    App app(desktop, zentikOptions());
    MainWindow w(desktop, app);
    ASSERT_TRUE(w.waitForPatternSquare(0, 10, kSquare0x10));
    ASSERT_TRUE(w.waitForDial(kDefaultFace)) << w.dial();
    ASSERT_TRUE(waitUntil([&] { return desktop.x().pixel(kChosenPlace.centreX(), kChosenPlace.centreY()) == kChosen; }));
    const Rgb off = w.statusBar();
    ASSERT_NE(off, kYellow);

    w.click(bbtnpen);
    EXPECT_TRUE(w.waitForStatusBar(kYellow)) << w.statusBar();

    moveOverChosen(desktop);
    EXPECT_TRUE(w.waitForDial(kChosen)) << w.dial();

    // A square of its own pattern is a pixel like any other.
    w.moveTo({imgColorPatan.x + 5, imgColorPatan.y + 15});
    EXPECT_TRUE(w.waitForDial(kSquare0x10)) << w.dial();

    // Off by the space key, with the cursor still on the square.
    desktop.input().key("space");
    EXPECT_TRUE(w.waitForStatusBar(off)) << w.statusBar();

    const auto status = w.quit();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(status->success()) << *status;
    const auto saved = app.settingsText().value_or("");
    EXPECT_EQ(savedColour(saved, "baniro"), kSquare0x10) << saved;
    EXPECT_EQ(savedColour(saved, "mojiro"), kDefaultNumerals) << saved;
}

TEST_F(PickerE2eSampling, SamplesGoToTheNumeralColourWhileItIsSelected)
{
    App chosen(desktop, colourWindow(kChosen, kChosenPlace));
    App app(desktop, zentikOptions());
    MainWindow w(desktop, app);
    ASSERT_TRUE(w.waitForDial(kDefaultFace));
    const Rgb off = w.statusBar();

    // The numerals show in the numeral colour (bold glyphs: plenty of solid pixels).
    constexpr int kSolid = 20;
    ASSERT_TRUE(waitUntil([&] { return w.clockImage().count(kDefaultNumerals) >= kSolid; }));

    // The radio item "文字" of the colour group.
    w.click(RadioGroup1Mojiro);
    w.click(bbtnpen);
    ASSERT_TRUE(w.waitForStatusBar(kYellow));
    moveOverChosen(desktop);
    EXPECT_TRUE(waitUntil([&] {
        const Image face = w.clockImage();
        return face.count(kChosen) >= kSolid && face.count(kDefaultNumerals) == 0;
    }));
    desktop.input().key("space");
    ASSERT_TRUE(w.waitForStatusBar(off));
    EXPECT_EQ(w.dial(), kDefaultFace);

    ASSERT_TRUE(w.quit().value_or(ExitStatus{}).success());
    const auto saved = app.settingsText().value_or("");
    EXPECT_EQ(savedColour(saved, "mojiro"), kChosen) << saved;
    EXPECT_EQ(savedColour(saved, "baniro"), kDefaultFace) << saved;
}

}  // namespace
}  // namespace zentik::e2e::picker
