// The space key and the picker: toggled exactly once per press wherever the
// focus is in the main window, never handed on to the focused control, also
// with Alt held, and left alone while another window has the focus.
#include "main_window.h"

#include <gtest/gtest.h>

namespace zentik::e2e::picker {
namespace {

constexpr Rgb kBlueViolet{0x8A, 0x2B, 0xE2};  // the stand-in window after it gets a space

class PickerE2eSpaceKey : public ::testing::Test {
protected:
    void SetUp() override
    {
        chosen.emplace(desktop, colourWindow(kChosen, kChosenPlace));
        app.emplace(desktop, zentikOptions());
        w.emplace(desktop, *app);
        ASSERT_TRUE(w->waitForPatternSquare(0, 0, kFirstTopLeft));
        ASSERT_TRUE(w->waitForDial(kDefaultFace));
        off = w->statusBar();
        ASSERT_NE(off, kYellow);
    }


    Desktop desktop{DesktopOptions{.tray = false}};
    std::optional<App> chosen;
    std::optional<App> app;
    std::optional<MainWindow> w;
    Rgb off;
};

TEST_F(PickerE2eSpaceKey, OnAFocusedScrollBarTogglesOnceAndTheBarStays)
{
    // Blue 255 puts the blue bar's thumb at the top; a click on the thumb
    // focuses the bar without moving it.
    w->click(scbblueThumbAtTop);
    moveOverChosen(desktop);

    desktop.input().key("space");
    EXPECT_TRUE(w->waitForStatusBar(kYellow)) << w->statusBar();
    EXPECT_TRUE(w->waitForDial(kChosen)) << w->dial();
    desktop.input().key("space");
    EXPECT_TRUE(w->waitForStatusBar(off)) << w->statusBar();

    // Away over a pattern square, the bar itself answers its arrow key: one
    // step down is one less blue. Had the picker stayed on, the square's
    // colour would show instead; had the bar taken the spaces, another blue.
    w->moveTo({imgColorPatan.x + 5, imgColorPatan.y + 5});
    desktop.input().key("Down");
    const Rgb oneLessBlue{kChosen.r, kChosen.g, std::uint8_t(kChosen.b - 1)};
    EXPECT_TRUE(w->waitForDial(oneLessBlue)) << w->dial();
    EXPECT_EQ(w->statusBar(), off);

    ASSERT_TRUE(w->quit().value_or(ExitStatus{}).success());
    const auto saved = app->settingsText().value_or("");
    EXPECT_EQ(savedColour(saved, "baniro"), oneLessBlue) << saved;
}

TEST_F(PickerE2eSpaceKey, OnAFocusedButtonTogglesButDoesNotPressIt)
{
    w->focusWithoutClicking(bbtnIroPatan);
    ASSERT_EQ(w->patternSquare(0, 0), kFirstTopLeft) << "focusing the button clicked it";

    desktop.input().key("space");
    EXPECT_TRUE(w->waitForStatusBar(kYellow)) << w->statusBar();
    desktop.input().key("space");
    EXPECT_TRUE(w->waitForStatusBar(off)) << w->statusBar();

    // One click draws the second pattern; had either space pressed the
    // button too, this would be the third pattern or later.
    w->click(bbtnIroPatan);
    EXPECT_TRUE(w->waitForPatternSquare(0, 0, kSecondTopLeft)) << w->patternSquare(0, 0);
    EXPECT_EQ(w->statusBar(), off);
}

TEST_F(PickerE2eSpaceKey, AltSpaceTogglesToo)
{
    w->activate();
    desktop.input().key("alt+space");
    EXPECT_TRUE(w->waitForStatusBar(kYellow)) << w->statusBar();
    desktop.input().key("alt+space");
    EXPECT_TRUE(w->waitForStatusBar(off)) << w->statusBar();
    EXPECT_EQ(w->patternSquare(0, 0), kFirstTopLeft);
}

TEST_F(PickerE2eSpaceKey, InAnotherWindowItLeavesThePickerOn)
{
    w->click(bbtnpen);
    ASSERT_TRUE(w->waitForStatusBar(kYellow));
    moveOverChosen(desktop);
    ASSERT_TRUE(w->waitForDial(kChosen)) << w->dial();

    // The space goes to the window under the cursor, which changes colour;
    // the picker, still on, takes the new colour.
    desktop.input().activate(chosen->window());
    desktop.input().key("space");
    EXPECT_TRUE(w->waitForDial(kBlueViolet)) << w->dial();
    EXPECT_EQ(w->statusBar(), kYellow);
}

}  // namespace
}  // namespace zentik::e2e::picker
