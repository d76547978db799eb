// The window hidden to the notification area and shown again: each showing
// draws the next colour pattern, and the picker keeps sampling meanwhile.
#include "main_window.h"

#include <gtest/gtest.h>

namespace zentik::e2e::picker {
namespace {

class PickerE2eHidden : public ::testing::Test {
protected:
    // The program's own icon in the tray: the docked icon window of its process.
    std::optional<WindowId> trayIconOf(const App& app)
    {
        for (WindowId icon : desktop.x().trayIcons())
            if (desktop.x().pid(icon) == app.pid()) return icon;
        return std::nullopt;
    }

    Desktop desktop;  // with the tray host
};

TEST_F(PickerE2eHidden, ShowingItAgainDrawsTheNextPattern)
{
    App app(desktop, zentikOptions());
    MainWindow w(desktop, app);
    ASSERT_TRUE(w.waitForPatternSquare(0, 0, kFirstTopLeft));

    // The icon is the only way back for a person.
    const auto icon = waitForValue<WindowId>([&] { return trayIconOf(app); });
    ASSERT_TRUE(icon.has_value()) << "no tray icon of the program docked";
    const auto iconPlace = desktop.x().geometry(*icon);
    ASSERT_TRUE(iconPlace.has_value());

    ASSERT_TRUE(w.hideByMenu());
    desktop.input().clickAt(iconPlace->centreX(), iconPlace->centreY());
    const auto again = app.waitForWindow();
    ASSERT_TRUE(again.has_value());

    MainWindow shown(desktop, app, *again);
    EXPECT_EQ(shown.area(), w.area());
    EXPECT_TRUE(shown.waitForPatternSquare(0, 0, kSecondTopLeft)) << shown.patternSquare(0, 0);
    PatternModel model;
    model.next();
    EXPECT_EQ(comparePattern(shown.patternImage(), model.next()), "");
}

TEST_F(PickerE2eHidden, PickerKeepsSamplingWhileTheWindowIsHidden)
{
    App chosen(desktop, colourWindow(kChosen, kChosenPlace));
    App app(desktop, zentikOptions());
    MainWindow w(desktop, app);
    ASSERT_TRUE(w.waitForDial(kDefaultFace));

    w.click(bbtnpen);
    ASSERT_TRUE(w.waitForStatusBar(kYellow));
    ASSERT_TRUE(w.hideByMenu());
    moveOverChosen(desktop);

    // Nothing of the program shows now, so wait on its progress instead: its
    // main thread wakes for every tick of its timers. Forty wake-ups after
    // the cursor came to rest are well over ten picker ticks.
    const auto start = mainThreadWakeups(app.pid());
    ASSERT_TRUE(start.has_value());
    ASSERT_TRUE(waitUntil([&] { return mainThreadWakeups(app.pid()).value_or(0) >= *start + 40; }));

    // A close request while hidden saves the slots as they are now.
    requestClose(desktop.display(), app.window());
    const auto status = app.waitForExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(status->success()) << *status;
    const auto saved = app.settingsText().value_or("");
    EXPECT_EQ(savedColour(saved, "baniro"), kChosen) << saved;
}

}  // namespace
}  // namespace zentik::e2e::picker
