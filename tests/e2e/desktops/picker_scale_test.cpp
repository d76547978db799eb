// The picker on a real desktop (live on X11, the desktop portal's on Wayland), and the
// program on that desktop set to 200 %.
#include "desktops/on_desktop.h"

#include "support/share_dialog.h"

#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <utility>

namespace zentik::e2e {
namespace {

using namespace spots;

// The picker's cases: the colours a screen shows, and GNOME's screen cast behind them.
class PickerOnDesktop : public OnDesktop {
protected:
    // The wallpaper's colour at a point once drawn (a desktop just started shows black there
    // first, then fades its wallpaper in); black when it never settles.
    Rgb wallpaperAt(int px, int py)
    {
        Rgb wallpaper = screenPixel(px, py);
        const bool settled = waitUntil([&] {
            const Rgb last = std::exchange(wallpaper, screenPixel(px, py));
            return wallpaper == last && wallpaper != Rgb{};
        }, kWaitTimeout, 500ms);
        return settled ? wallpaper : Rgb{};
    }

    // The screen cast's readers on the desktop's PipeWire: nodes of streams that take video in.
    int castReaders()
    {
        const CommandResult r =
            runCommand({"env", "XDG_RUNTIME_DIR=" + desktop().runtimeDir().string(), "pw-dump"}, 20s);
        int n = 0;
        for (std::size_t at = r.out.find("\"Stream/Input/Video\""); at != std::string::npos;
             at = r.out.find("\"Stream/Input/Video\"", at + 1))
            ++n;
        return r.ok() ? n : -1;
    }
};

TEST_F(PickerOnDesktop, ThePenButtonPicksTheColourUnderThePointerIntoTheDial)
{
    if (!desktop().waylandDisplay().empty()) GTEST_SKIP() << "a Wayland desktop: the pen button asks the portal";
    App other(desktop(), probeWindow({700, 500, 200, 150}));
    SettingsFile s;
    s.left = 100, s.top = 200;
    App app(desktop(), s.options());
    const WindowId w = app.window();
    ASSERT_TRUE(dialShows(w, kDefaultDial));
    clickWindow(w, centre(bbtnpen));
    input().moveMouse(800, 575);
    EXPECT_TRUE(dialShows(w, kProbeColour)) << "the dial did not take the colour under the pointer";
    // Off again with the space key, as a user stops it (a click on the pen button would
    // let the picker sample the button on the way there): the colour stays where the
    // pointer goes next.
    input().key("space");
    ASSERT_TRUE(waitUntil([&] {
        const auto g = where(w);
        return g && screen({g->x + StatusBar1Right.x, g->y + StatusBar1Right.y, 1, 1}).at(0, 0) != Rgb{255, 255, 0};
    })) << "the space key did not stop the picker";
    input().moveMouse(1000, 900);
    EXPECT_TRUE(dialShows(w, kProbeColour));
    ASSERT_TRUE(quit(app).has_value());
    s.baniro[0] = kProbeColour.r, s.baniro[1] = kProbeColour.g, s.baniro[2] = kProbeColour.b;
    EXPECT_EQ(app.settingsText(), s.text());
}

// On Wayland, where the desktop's screen cast is declined or cannot start, the pen button
// asks the desktop portal for one colour: the desktop's own picker (KWin's on KDE, the
// shell's on GNOME) takes the next click, and its colour lands in the dial.
TEST_F(PickerOnDesktop, OnWaylandThePenButtonLoadsTheColourClickedInTheDesktopsPicker)
{
    if (desktop().waylandDisplay().empty()) GTEST_SKIP() << "an X11 desktop: the picker is the program's own";
    SettingsFile s;
    s.left = 100, s.top = 200;
    App app(desktop(), s.options());
    const WindowId w = app.window();
    ASSERT_TRUE(dialShows(w, kDefaultDial));
    // A point of the wallpaper, which a click leaves as it is: the desktop's picker starts
    // once the request has gone through the portal to it, and a click before that only
    // reaches the desktop, so the click is given again until one is picked.
    const int px = 1000, py = 300;
    const Rgb wallpaper = wallpaperAt(px, py);
    ASSERT_NE(wallpaper, Rgb{}) << "no wallpaper at " << px << "," << py;
    ASSERT_NE(wallpaper, kDefaultDial);
    clickWindow(w, centre(bbtnpen));
    // The program asks for the desktop's screen cast first. GNOME shows its share dialog,
    // which a user declines here with its Cancel button: the program then asks for one
    // colour, as it does at once where the cast cannot start (KDE without its dialog's
    // QML module).
    if (desktop().options().kind == DesktopKind::Gnome) {
        ASSERT_TRUE(shareDialogShows(desktop())) << "no share dialog";
        ASSERT_TRUE(answerShareDialog(desktop(), &ShareDialog::cancel)) << "the share dialog stayed";
    }
    const auto [dialX, dialY] = onScreen(w, Image1Dial);
    const bool picked = waitUntil([&] {
        input().clickAt(px, py);
        return waitUntil([&] { return screenPixel(dialX, dialY) == wallpaper; }, 2s);
    }, 20s, 0ms);
    ASSERT_TRUE(picked) << "the colour clicked in the desktop's picker (" << wallpaper << ") did not reach the dial";
    ASSERT_TRUE(quit(app).has_value());
    s.baniro[0] = wallpaper.r, s.baniro[1] = wallpaper.g, s.baniro[2] = wallpaper.b;
    EXPECT_EQ(app.settingsText(), s.text());
}

// On GNOME the pen button starts the live picker through the desktop's screen cast: once
// the share dialog is accepted, the dial follows the pointer over any window and the
// wallpaper, as on X11; stopping ends the stream, and the next pick asks no more.
TEST_F(PickerOnDesktop, OnGnomeTheLivePickerFollowsThePointerOverEveryWindowAndAsksOnce)
{
    if (desktop().options().kind != DesktopKind::Gnome) GTEST_SKIP() << "GNOME's share dialog";
    App other(desktop(), probeWindow({700, 500, 200, 150}));
    SettingsFile s;
    s.left = 100, s.top = 200;
    App app(desktop(), s.options());
    const WindowId w = app.window();
    ASSERT_TRUE(dialShows(w, kDefaultDial));
    const int px = 1000, py = 300;
    const Rgb wallpaper = wallpaperAt(px, py);
    ASSERT_NE(wallpaper, Rgb{}) << "no wallpaper at " << px << "," << py;

    clickWindow(w, centre(bbtnpen));
    ASSERT_TRUE(shareDialogShows(desktop())) << "no share dialog";
    ASSERT_TRUE(acceptShareDialog(desktop())) << "the share dialog stayed";
    input().moveMouse(800, 575);
    EXPECT_TRUE(dialShows(w, kProbeColour)) << "the dial did not follow the pointer over the other window";
    input().moveMouse(px, py);
    EXPECT_TRUE(dialShows(w, wallpaper)) << "the dial did not follow the pointer over the wallpaper";
    EXPECT_EQ(castReaders(), 1);

    // Stopped (the pen button: the dial takes the button on the way there, then stays).
    clickWindow(w, centre(bbtnpen));
    ASSERT_TRUE(waitUntil([&] {
        const auto g = where(w);
        return g && screen({g->x + StatusBar1Right.x, g->y + StatusBar1Right.y, 1, 1}).at(0, 0) != Rgb{255, 255, 0};
    })) << "the pen button did not stop the picker";
    EXPECT_TRUE(waitUntil([&] { return castReaders() == 0; })) << "still reading the screen after the pick";

    // The next pick starts without the dialog: the desktop kept the choice.
    clickWindow(w, centre(bbtnpen));
    EXPECT_FALSE(shareDialogShows(desktop(), 3s)) << "asked again";
    input().moveMouse(800, 575);
    EXPECT_TRUE(dialShows(w, kProbeColour)) << "the second pick did not follow the pointer";
    input().key("space");
    ASSERT_TRUE(quit(app).has_value());
    const std::string saved = app.settingsText().value_or("");
    EXPECT_NE(saved.find("[screencast]\nrestore_token="), std::string::npos) << saved;
}

class ScaleOnDesktop : public OnDesktop {
protected:
    static constexpr int kScale = 2;
    DesktopOptions desktopOptions() const override
    {
        DesktopOptions o = rowOptions();
        o.screen = "2560x1600";
        o.dpi = 96 * kScale;
        return o;
    }

    // Every kScale x kScale block of the area (window-relative, device pixels, starting
    // on a block's corner) one colour: a whole-number, nearest-neighbour enlargement.
    // Returns the number of blocks that are not.
    int mixedBlocks(WindowId w, const Rect& area)
    {
        const auto g = where(w);
        if (!g) return -1;
        const Image img = screen({g->x + area.x, g->y + area.y, area.width, area.height});
        int mixed = 0;
        for (int y = 0; y + kScale <= img.height; y += kScale)
            for (int x = 0; x + kScale <= img.width; x += kScale)
                for (int i = 0; i < kScale * kScale; ++i)
                    if (!(img.at(x + i % kScale, y + i / kScale) == img.at(x, y))) {
                        ++mixed;
                        break;
                    }
        return mixed;
    }
};

// Inside a button, clear of its frame: the picture.
constexpr Rect pictureOf(const Rect& button) { return {button.x + 4, button.y + 4, button.width - 8, button.height - 8}; }

TEST_F(ScaleOnDesktop, TheWindowTheClockAndTheButtonPicturesAreWholeNumberEnlargements)
{
    SettingsFile s;
    s.left = 200, s.top = 300;
    App app(desktop(), s.options());
    const WindowId w = app.window();
    // The file keeps the place in the desktop's own (scaled) units, as Qt gives them.
    EXPECT_TRUE(standsAt(w, {200 * kScale, 300 * kScale, 370 * kScale, 153 * kScale})) << shown(where(w));
    const auto g = where(w);
    ASSERT_TRUE(g.has_value());
    const auto dial = atScale(Image1Dial, kScale);
    EXPECT_TRUE(showsColour(g->x + dial.x, g->y + dial.y, kDefaultDial));
    EXPECT_EQ(mixedBlocks(w, atScale(Image1, kScale)), 0) << "the clock is not drawn in whole 2 x 2 blocks";
    struct Button {
        const char* name;
        Rect place;
    };
    for (const Button& b : {Button{"BitBtn2 (time setting)", BitBtn2}, Button{"BitBtn1 (About)", BitBtn1},
                            Button{"bbtnpen", bbtnpen}, Button{"BitBtn3 (quit)", BitBtn3},
                            Button{"bbtnIroPatan", bbtnIroPatan}})
        EXPECT_EQ(mixedBlocks(w, atScale(pictureOf(b.place), kScale)), 0)
            << b.name << ": the picture is smoothed, not enlarged pixel by pixel";
}

}  // namespace
}  // namespace zentik::e2e
