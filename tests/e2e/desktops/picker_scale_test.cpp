// The picker on a real desktop (live on X11, the desktop portal's on Wayland), and the
// program on that desktop set to 200 %.
#include "desktops/on_desktop.h"

#include "support/share_dialog.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>

namespace zentik::e2e {
namespace {

using namespace spots;

// The picker's cases: the colours a screen shows, and the desktops' screen casts behind them.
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

    // Accepts the share dialog the pen button brought up: the monitor, then Share.
    void shareTheScreen() { ASSERT_TRUE(acceptShareDialog(desktop())) << "no share dialog, or it stayed"; }

    // Whether the status bar shows the picker's yellow.
    bool picking(WindowId w)
    {
        const auto g = where(w);
        return g && screen({g->x + StatusBar1Right.x, g->y + StatusBar1Right.y, 1, 1}).at(0, 0) == Rgb{255, 255, 0};
    }

    // Whether the status bar's left part shows text: a pixel unlike its bare right end.
    bool statusBarHasText(WindowId w)
    {
        const auto g = where(w);
        if (!g) return false;
        const Image bar = screen({g->x + StatusBar1.x, g->y + StatusBar1.y, StatusBar1.width, StatusBar1.height});
        const Rgb background = bar.at(StatusBar1Right.x - StatusBar1.x, StatusBar1Right.y - StatusBar1.y);
        for (int y = 2; y < bar.height - 1; ++y) // below the bar's top line
            for (int x = 4; x < 200; ++x)
                if (bar.at(x, y) != background) return true;
        return false;
    }

    // A plain window of a native Wayland client (GTK's), of one colour.
    static constexpr Rgb kNativeColour{205, 92, 92};
    static AppOptions nativeWaylandWindow(Rgb colour)
    {
        AppOptions o;
        o.binary = ZENTIK_E2E_WAYLAND_WINDOW;
        o.exeName = "velmora-wayland";
        o.windowName = ""; // no X window to wait for
        o.args = {"Velmora-wayland", std::to_string(colour.r), std::to_string(colour.g), std::to_string(colour.b),
                  "240", "160"};
        o.env = {"GDK_BACKEND=wayland"};
        return o;
    }
    // Where the shell put it, once shown; only a Wayland client's window counts.
    std::optional<Rect> nativeWindowPlace()
    {
        const auto at = desktop().shellEval(
            "(() => { const w = global.get_window_actors().map(a => a.meta_window).find(w => w.title === "
            "'Velmora-wayland' && w.get_client_type() === 0); if (!w || !w.showing_on_its_workspace()) return null;"
            " const r = w.get_frame_rect(); return [r.x, r.y, r.width, r.height]; })()");
        Rect r;
        if (!at || std::sscanf(at->c_str(), "[%d,%d,%d,%d]", &r.x, &r.y, &r.width, &r.height) != 4 || r.width <= 0)
            return std::nullopt;
        return r;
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
    ASSERT_TRUE(waitUntil([&] { return !picking(w); })) << "the space key did not stop the picker";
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
    // The program asks for the desktop's screen cast first. The desktop shows its share
    // dialog, which a user declines here with its Cancel button: the program then asks for
    // one colour, as it does at once where the cast cannot start.
    ASSERT_TRUE(shareDialogShows(desktop())) << "no share dialog";
    ASSERT_TRUE(answerShareDialog(desktop(), &ShareDialog::cancel)) << "the share dialog stayed";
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
    // A window Xwayland never sees, wherever the shell puts it.
    App native(desktop(), nativeWaylandWindow(kNativeColour));
    std::optional<Rect> nativeAt;
    ASSERT_TRUE(waitUntil([&] { return (nativeAt = nativeWindowPlace()).has_value(); })) << "no native Wayland window";
    SettingsFile s;
    s.left = 100, s.top = 200;
    App app(desktop(), s.options());
    const WindowId w = app.window();
    ASSERT_TRUE(dialShows(w, kDefaultDial));
    const int px = 1000, py = 300;
    const Rgb wallpaper = wallpaperAt(px, py);
    ASSERT_NE(wallpaper, Rgb{}) << "no wallpaper at " << px << "," << py;

    clickWindow(w, centre(bbtnpen));
    ASSERT_NO_FATAL_FAILURE(shareTheScreen());
    input().moveMouse(800, 575);
    EXPECT_TRUE(dialShows(w, kProbeColour)) << "the dial did not follow the pointer over the other window";
    input().moveMouse(px, py);
    EXPECT_TRUE(dialShows(w, wallpaper)) << "the dial did not follow the pointer over the wallpaper";
    const int nx = nativeAt->x + nativeAt->width / 2, ny = nativeAt->y + nativeAt->height / 2;
    input().moveMouse(nx, ny);
    EXPECT_TRUE(dialShows(w, kNativeColour)) << "the dial did not follow the pointer over the native window at "
                                             << *nativeAt << ", where the screen shows " << screenPixel(nx, ny);
    EXPECT_EQ(castReaders(), 1);

    // Stopped (the pen button: the dial takes the button on the way there, then stays).
    clickWindow(w, centre(bbtnpen));
    ASSERT_TRUE(waitUntil([&] { return !picking(w); })) << "the pen button did not stop the picker";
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

// The magnifier shows, cell for cell, the pixels the compositor itself shows round the
// sampled point, and the arrow keys step that point by one pixel (ten with Shift) while
// the pointer stays: the readouts take the pixel stepped to. Round a corner of four of
// the pattern's squares, every pixel off by one would show.
TEST_F(PickerOnDesktop, OnGnomeTheMagnifierShowsTheCompositorsPixelsAndTheArrowsStepTheSample)
{
    if (desktop().options().kind != DesktopKind::Gnome) GTEST_SKIP() << "GNOME's share dialog";
    SettingsFile s;
    s.left = 100, s.top = 200;
    App app(desktop(), s.options());
    const WindowId w = app.window();
    ASSERT_TRUE(dialShows(w, kDefaultDial));
    clickWindow(w, centre(bbtnpen));
    ASSERT_NO_FATAL_FAILURE(shareTheScreen());

    // Square (3, 4) of the pattern, its last column: one step right is square (4, 4).
    auto [px, py] = onScreen(w, Spot{imgColorPatan.x + 39, imgColorPatan.y + 40});
    input().moveMouse(px, py);
    const WindowId m = desktop().waitForWindow("^拡大鏡").value_or(WindowId{});
    ASSERT_NE(m, WindowId{}) << "no magnifier while picking";
    constexpr int kSpan = 15, kCell = 8, kHalf = kSpan / 2;
    // The magnifier's cells against one screenshot holding both it and the pixels round
    // (sx, sy); the first cell that differs, or nothing.
    const auto magnifierMismatch = [&](int sx, int sy) -> std::optional<std::string> {
        const auto g = where(m);
        if (!g) return "no magnifier";
        const int left = std::min(g->x, sx - kHalf), top = std::min(g->y, sy - kHalf);
        const Image both = screen({left, top, std::max(g->x + g->width, sx + kHalf + 1) - left,
                                   std::max(g->y + g->height, sy + kHalf + 1) - top});
        for (int j = 0; j < kSpan; ++j)
            for (int i = 0; i < kSpan; ++i) {
                const Rgb shown = both.at(g->x - left + 1 + i * kCell + kCell / 2, g->y - top + 1 + j * kCell + kCell / 2);
                const Rgb real = both.at(sx - kHalf + i - left, sy - kHalf + j - top);
                if (shown != real) {
                    std::ostringstream out;
                    out << "cell " << i << "," << j << " shows " << shown << ", the screen " << real;
                    return out.str();
                }
            }
        return std::nullopt;
    };
    std::optional<std::string> mismatch;
    EXPECT_TRUE(waitUntil([&] { return !(mismatch = magnifierMismatch(px, py)); })) << *mismatch;

    // One step right lands in square (4, 4); ten back left and one more, in square (2, 4).
    const Rgb here = screenPixel(px, py), right = screenPixel(px + 1, py), tenLeft = screenPixel(px - 10, py);
    ASSERT_NE(here, right) << "the pattern's neighbouring squares share a colour";
    ASSERT_NE(here, tenLeft) << "the pattern's neighbouring squares share a colour";
    EXPECT_TRUE(dialShows(w, here));
    input().key("Right");
    EXPECT_TRUE(dialShows(w, right)) << "Right did not step the sample";
    EXPECT_TRUE(waitUntil([&] { return !(mismatch = magnifierMismatch(px + 1, py)); })) << *mismatch;
    input().key("shift+Left");
    input().key("Left");
    EXPECT_TRUE(dialShows(w, tenLeft)) << "Shift+Left and Left did not step the sample by eleven";
    EXPECT_TRUE(waitUntil([&] { return !(mismatch = magnifierMismatch(px - 10, py)); })) << *mismatch;
    // The pointer's own next move takes the sample back under it.
    px += 2;
    input().moveMouse(px, py);
    EXPECT_TRUE(dialShows(w, screenPixel(px, py))) << "the sample did not return to the pointer";
    input().key("space");
    ASSERT_TRUE(quit(app).has_value());
}

// The desktop's own "stop sharing" (GNOME's top-bar indicator, clicked) ends the pick:
// the stream goes, the status bar says why, and the dial keeps the last colour.
TEST_F(PickerOnDesktop, OnGnomeStoppingTheShareFromTheTopBarEndsThePickWithAMessage)
{
    if (desktop().options().kind != DesktopKind::Gnome) GTEST_SKIP() << "GNOME's share indicator";
    App other(desktop(), probeWindow({700, 500, 200, 150}));
    SettingsFile s;
    s.left = 100, s.top = 200;
    App app(desktop(), s.options());
    const WindowId w = app.window();
    ASSERT_TRUE(dialShows(w, kDefaultDial));
    clickWindow(w, centre(bbtnpen));
    ASSERT_NO_FATAL_FAILURE(shareTheScreen());
    input().moveMouse(800, 575);
    ASSERT_TRUE(dialShows(w, kProbeColour));

    std::optional<std::string> indicator;
    ASSERT_TRUE(waitUntil([&] {
        indicator = desktop().shellEval(
            "(() => { const i = Main.panel.statusArea.screenSharing; if (!i || !i.visible) return null;"
            " const [x, y] = i.get_transformed_position(); const [w, h] = i.get_transformed_size();"
            " return [Math.round(x + w / 2), Math.round(y + h / 2)]; })()");
        return indicator && *indicator != "null";
    })) << "no screen-sharing indicator in the top bar";
    int ix = 0, iy = 0;
    ASSERT_EQ(std::sscanf(indicator->c_str(), "[%d,%d]", &ix, &iy), 2) << *indicator;
    input().clickAt(ix, iy);
    EXPECT_TRUE(waitUntil([&] { return !picking(w); })) << "still picking after the desktop stopped the share";
    EXPECT_TRUE(statusBarHasText(w)) << "the status bar does not say why the pick ended";
    EXPECT_TRUE(waitUntil([&] { return castReaders() == 0; })) << "still reading the screen";
    // The dial keeps what it showed last (passed over on the way to the indicator): the
    // probe window under the pointer no longer reaches it.
    const auto [dialX, dialY] = onScreen(w, Image1Dial);
    const Rgb kept = screenPixel(dialX, dialY);
    input().moveMouse(800, 575);
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(screenPixel(dialX, dialY), kept) << "the dial still follows the pointer";
    EXPECT_NE(kept, kProbeColour);
    const auto ended = quit(app);
    ASSERT_TRUE(ended.has_value());
    EXPECT_TRUE(ended->success()) << *ended;
}

// On KDE the pen button starts the live picker through KWin's screen cast: its dialog
// accepted once, the stream follows the pointer, stopping ends it, and the next pick asks
// no more. KWin 5.27's headless virtual output sends the pointer's positions but never a
// picture: there the picker says it waits for one, and never shows a colour it has not read.
TEST_F(PickerOnDesktop, OnKdeTheLivePickerAsksOnceAndReadsThePointerFromTheStream)
{
    if (desktop().options().kind != DesktopKind::Kde) GTEST_SKIP() << "KDE's share dialog";
    App other(desktop(), probeWindow({700, 500, 200, 150}));
    SettingsFile s;
    s.left = 100, s.top = 200;
    App app(desktop(), s.options());
    const WindowId w = app.window();
    ASSERT_TRUE(dialShows(w, kDefaultDial));
    const auto bar = [&] {
        const auto g = where(w);
        return g ? screen({g->x + StatusBar1.x, g->y + StatusBar1.y, StatusBar1.width, StatusBar1.height}) : Image{};
    };

    clickWindow(w, centre(bbtnpen));
    ASSERT_TRUE(shareDialogShows(desktop())) << "no share dialog";
    const Image asking = bar();
    ASSERT_NO_FATAL_FAILURE(shareTheScreen());
    // Live: the picker's colour, the stream read, and a new text once the stream runs.
    Image started;
    ASSERT_TRUE(waitUntil([&] { return picking(w) && (started = bar()).pixels != asking.pixels; }))
        << "the status bar did not change once the screen was shared";
    EXPECT_EQ(castReaders(), 1);
    input().moveMouse(790, 570);
    input().moveMouse(800, 575);
    if (desktop().kwinMajor() >= 6) {
        EXPECT_TRUE(dialShows(w, kProbeColour)) << "the dial did not follow the pointer over the other window";
    } else {
        // The pointer's positions arrive (the text changes again), the picture never.
        EXPECT_TRUE(waitUntil([&] {
            const Image now = bar();
            return picking(w) && now.pixels != started.pixels && now.pixels != asking.pixels;
        })) << "the pointer's moves did not reach the picker";
        std::this_thread::sleep_for(500ms);
        EXPECT_TRUE(dialShows(w, kDefaultDial)) << "the dial took a colour no picture showed";
    }

    // Stopped with the pen button (the dialog, gone, took the keyboard's focus with it).
    clickWindow(w, centre(bbtnpen));
    EXPECT_TRUE(waitUntil([&] { return !picking(w); })) << "the pen button did not stop the picker";
    EXPECT_TRUE(waitUntil([&] { return castReaders() == 0; })) << "still reading the screen after the pick";

    // The next pick starts without the dialog: the desktop kept the choice.
    clickWindow(w, centre(bbtnpen));
    EXPECT_FALSE(shareDialogShows(desktop(), 3s)) << "asked again";
    EXPECT_TRUE(waitUntil([&] { return castReaders() == 1; })) << "the second pick reads no stream";
    input().key("space");
    EXPECT_TRUE(waitUntil([&] { return castReaders() == 0; }));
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
