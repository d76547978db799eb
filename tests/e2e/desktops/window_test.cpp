// The main window on a real desktop: where it starts, that it stays off the taskbar and
// out of the window switcher, staying on top, the round layout as the compositor shows
// it, and drags, also once the About window has been open.
#include "desktops/on_desktop.h"
#include "support/menu.h"

#include <signal.h>

#include <algorithm>
#include <iterator>
#include <thread>

namespace zentik::e2e {
namespace {

using namespace spots;

struct RoundCase {
    const char* name;
    int doubleClicks;  // 0: starts round; otherwise starts wide and is switched this often
};

class WindowOnDesktop : public OnDesktop {
protected:
    // Starts the program as the case says and checks the round window on the screen.
    void expectRound(const RoundCase& c);
};

struct SavedPlace {
    const char* name;
    int waid;
    Rect expected;
};

TEST_F(WindowOnDesktop, StartsFramelessAtTheSavedPlace)
{
    const SavedPlace cases[] = {
        {"wide", 1, {300, 200, 370, 153}},
        {"round", 0, {500, 400, 107, 107}},
    };
    for (const SavedPlace& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsFile s;
        s.left = c.expected.x, s.top = c.expected.y, s.waid = c.waid;
        App app(desktop(), s.options());
        const WindowId w = app.window();
        EXPECT_TRUE(standsAt(w, c.expected)) << shown(where(w));
        EXPECT_EQ(x().frameExtents(w), FrameExtents{});
        EXPECT_EQ(x().outerGeometry(w), where(w)) << "the window manager framed it";
        // The round layout has no quit button: ended the way a session ends it.
        app.signal(SIGTERM);
        ASSERT_TRUE(app.waitForExit().has_value());
        EXPECT_EQ(app.settingsText(), s.text()) << "the place was not kept";
    }
}

// A first start asks for 0, 0; a panel along the top makes the window manager put it
// elsewhere. The program must know where it really stands: its menu opens at the pointer
// and quitting saves that place.
TEST_F(WindowOnDesktop, AFirstStartKnowsWhereTheWindowManagerPutIt)
{
    App app(desktop());
    const WindowId w = app.window();
    ASSERT_TRUE(dialShows(w, kDefaultDial));
    const auto g = where(w);
    ASSERT_TRUE(g.has_value());
    if (hasPanel()) {
        const Rect p = panel();
        EXPECT_TRUE(g->y >= p.bottom() || g->bottom() <= p.y) << "the window lies under the panel: " << *g;
    }

    const auto menu = openClockMenu(desktop(), app);
    ASSERT_TRUE(menu.has_value()) << "no menu on the clock";
    const auto m = where(*menu);
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->x, g->x + Image1Point.x - kFrame) << "menu at " << *m << ", window at " << *g;
    EXPECT_EQ(m->y, g->y + Image1Point.y - kFrame) << "menu at " << *m << ", window at " << *g;
    input().key("Escape");
    EXPECT_TRUE(waitUntil([&] { return openMenus(x(), app).empty(); }));

    ASSERT_TRUE(quit(app).has_value());
    SettingsFile saved;
    saved.top = g->y, saved.left = g->x;
    EXPECT_EQ(app.settingsText(), saved.text());
}

TEST_F(WindowOnDesktop, StaysOffTheTaskbarAndOutOfTheWindowSwitcher)
{
    // Where KWin shows no picture (KWin 6 without a GPU), its own view of the windows,
    // which Plasma's task manager lists from, stands in for the panel's picture.
    const bool looked = desktop().compositorGivesPictures();
    const Image before = looked ? settledPanelImage() : Image{};
    SettingsFile s;
    s.left = 100, s.top = 300;
    App app(desktop(), s.options());
    const WindowId w = app.window();
    ASSERT_TRUE(dialShows(w, kDefaultDial));
    EXPECT_TRUE(waitUntil([&] { return x().skipsTaskbar(w) && x().skipsPager(w); }));
    if (looked) {
        // Only paces the look: the panel has had time to add a button for it.
        EXPECT_FALSE(waitUntil([&] { return !taskListAsBefore(before); }, 2s)) << "the panel lists the clock";
    } else {
        const std::string off = R"([{"minimized":false,"skipTaskbar":true,"inSwitcher":false}])";
        EXPECT_TRUE(waitUntil([&] { return kwinWindowsOf(app.pid()) == off; }))
            << "KWin sees " << kwinWindowsOf(app.pid()).value_or("nothing");
    }

    // Two windows of another program, each listed; the clock was active between them.
    App first(desktop(), probeWindow({600, 300, 200, 150}, "Velmora-first"));
    if (looked) {
        EXPECT_TRUE(waitUntil([&] { return !taskListAsBefore(before); })) << "the panel lists no window at all";
    } else {
        const std::string listed = R"([{"minimized":false,"skipTaskbar":false,"inSwitcher":true}])";
        EXPECT_TRUE(waitUntil([&] { return kwinWindowsOf(first.pid()) == listed; }))
            << "KWin sees " << kwinWindowsOf(first.pid()).value_or("nothing");
    }
    input().activate(first.window());
    input().activate(w);
    App second(desktop(), probeWindow({600, 600, 200, 150}, "Velmora-second"));
    input().activate(second.window());
    // The pointer out of the switcher's way: xfwm4's switcher picks the entry under the
    // pointer when Alt goes up.
    input().moveMouse(1270, 1000);
    // Only paces the keys: xfwm4 can miss a switcher key pressed while it is still
    // taking in a focus change.
    std::this_thread::sleep_for(500ms);
    // One step back in the switcher passes over the clock to the first window. Alt is
    // held a moment, as a hand does: the switcher picks its window when Alt goes up.
    input().keyDown("alt");
    input().key("Tab");
    std::this_thread::sleep_for(300ms);
    input().keyUp("alt");
    EXPECT_TRUE(waitUntil([&] { return x().activeWindow() == first.window(); }))
        << "active after Alt+Tab: " << x().activeWindow().value_or(0) << "; the clock is " << w << ", the first "
        << first.window() << ", the second " << second.window();
}

// A pointer that is new to the desktop (a tablet plugged in, a remote-input tool; here a
// second virtual pointer given to KWin) reaches the window, and the program goes on: the
// first events of such a device once brought down Qt 6.8's XInput 2 code on Xwayland.
TEST_F(WindowOnDesktop, APointerNewToTheDesktopReachesTheWindowAndLeavesItRunning)
{
    if (desktop().options().kind != DesktopKind::Kde) GTEST_SKIP() << "KWin's virtual pointers";
    SettingsFile s;
    s.left = 100, s.top = 300;
    App app(desktop(), s.options());
    const WindowId w = app.window();
    ASSERT_TRUE(dialShows(w, kDefaultDial));
    const auto [ax, ay] = onScreen(w, scbredDownArrow);
    // One red step down, through a fake-input client of its own: a device KWin adds anew.
    const std::string click =
        "move " + std::to_string(ax) + " " + std::to_string(ay) + "\\nbutton 1 1\\nbutton 1 0\\n";
    const CommandResult r =
        runCommand({"bash", "-c", "printf '" + click + "' | \"$0\"", Desktop::kwinInputHelper().string()});
    ASSERT_TRUE(r.ok()) << r.out << r.err;
    EXPECT_TRUE(dialShows(w, Rgb::fromHex(0x87CCFF))) << "the new pointer's click did not reach the red bar";
    EXPECT_TRUE(app.running()) << "the program ended: " << app.output();
}

TEST_F(WindowOnDesktop, StaysOnTopOnAndOff)
{
    SettingsFile s;
    s.left = 100, s.top = 300;
    App app(desktop(), s.options());
    const WindowId w = app.window();
    ASSERT_TRUE(dialShows(w, kDefaultDial));
    const auto [dx, dy] = onScreen(w, Image1Dial);

    clickWindow(w, centre(CheckBox1));
    EXPECT_TRUE(waitUntil([&] { return x().isAbove(w); }));
    App other(desktop(), probeWindow({50, 250, 500, 300}));
    input().activate(other.window());
    EXPECT_TRUE(waitUntil([&] { return stackedAbove(w, other.window()); }));
    EXPECT_EQ(screenPixel(dx, dy), kDefaultDial) << "the clock is covered";

    clickWindow(w, centre(CheckBox1));
    EXPECT_TRUE(waitUntil([&] { return !x().isAbove(w); }));
    // KWin now and then takes an activation asked by another program without raising the
    // window (its focus-stealing prevention); a person clicks the window again.
    EXPECT_TRUE(waitUntil([&] {
        if (!stackedAbove(other.window(), w)) input().activate(other.window());
        return screenPixel(dx, dy) == kProbeColour;
    })) << "the other window does not cover the clock";
    EXPECT_TRUE(stackedAbove(other.window(), w));
}

// The round window as the compositor shows it: the dial inside the circle, the window
// beneath in the square's corners and where the wide layout was; and where clicks go.
void WindowOnDesktop::expectRound(const RoundCase& c)
{
    App below(desktop(), probeWindow({150, 350, 500, 250}));
    SettingsFile s;
    s.left = 200, s.top = 400, s.stay = 1, s.waid = c.doubleClicks > 0;
    App app(desktop(), s.options());
    const WindowId w = app.window();
    ASSERT_TRUE(standsAt(w, c.doubleClicks ? Rect{200, 400, 370, 153} : Rect{200, 400, 107, 107}))
        << "at start: " << shown(where(w));
    if (c.doubleClicks) {
        ASSERT_TRUE(dialShows(w, kDefaultDial));
    }
    for (int i = 1; i <= c.doubleClicks; ++i) {
        const auto [px, py] = onScreen(w, Image1Point);
        input().moveMouse(px, py);
        input().doubleClick();
        const Rect expected = i % 2 ? Rect{200, 400, 107, 107} : Rect{200, 400, 370, 153};
        ASSERT_TRUE(standsAt(w, expected)) << "after double-click " << i << ": " << shown(where(w));
    }
    ASSERT_TRUE(standsAt(w, {200, 400, 107, 107})) << shown(where(w));
    // The hands and numerals cover some of it, the dial most.
    EXPECT_TRUE(waitUntil([&] { return screen({200 + 25, 400 + 25, 60, 60}).count(kDefaultDial) > 1800; }))
        << "no dial inside the circle";
    struct Point {
        const char* what;
        int x, y;
    };
    const Point beneath[] = {
        {"top-left corner", 2, 2},     {"top-right corner", 104, 2},      {"bottom-left corner", 2, 104},
        {"bottom-right corner", 104, 104}, {"right of the circle", 150, 50}, {"where the wide layout was", 300, 120},
    };
    // The window is see-through there: no compositor draws a shadow round it either.
    // One picture for all the points (on Wayland each is a whole screenshot).
    const Rect area{200, 400, 320, 130};
    Image seen;
    const bool round = waitUntil([&] {
        seen = screen(area);
        return std::all_of(std::begin(beneath), std::end(beneath),
                           [&](const Point& p) { return seen.at(p.x, p.y) == kProbeColour; });
    });
    EXPECT_TRUE(round);
    if (!round) desktop().saveTestScreenshot(c.name);  // what the screen showed, the window still there
    for (const Point& p : beneath)
        EXPECT_EQ(seen.at(p.x, p.y), kProbeColour) << p.what;

    // And round to the touch: the window beneath takes a click just outside the circle,
    // the clock one just inside (a click on the window beneath further off comes last,
    // so that the one inside has had its chance to arrive).
    const auto pressBelow = [&](int sx, int sy) {
        return "press 1 " + std::to_string(sx - 150) + " " + std::to_string(sy - 350) + "\n";
    };
    const auto reported = [&](int sx, int sy) { return below.output().find(pressBelow(sx, sy)) != std::string::npos; };
    input().clickAt(202, 402);
    EXPECT_TRUE(waitUntil([&] { return reported(202, 402); })) << "outside the circle: " << below.output();
    input().clickAt(255, 455);
    input().clickAt(600, 560);
    ASSERT_TRUE(waitUntil([&] { return reported(600, 560); })) << below.output();
    EXPECT_FALSE(reported(255, 455)) << "a click inside the circle went through it";
}

TEST_F(WindowOnDesktop, TheRoundLayoutLooksRoundAtStart) { expectRound({"at start", 0}); }

TEST_F(WindowOnDesktop, TheRoundLayoutLooksRoundAfterADoubleClick) { expectRound({"after a double-click", 1}); }

TEST_F(WindowOnDesktop, TheRoundLayoutStaysRoundAfterThreeSwitches) { expectRound({"after three layout switches", 3}); }

struct DragCase {
    const char* name;
    bool aboutFirst;
};

TEST_F(WindowOnDesktop, DragsFollowThePointerAlsoAfterTheAboutWindow)
{
    for (const DragCase c : {DragCase{"fresh", false}, DragCase{"after About", true}}) {
        SCOPED_TRACE(c.name);
        SettingsFile s;
        s.left = 100, s.top = 200;
        App app(desktop(), s.options());
        const WindowId w = app.window();
        ASSERT_TRUE(dialShows(w, kDefaultDial));
        if (c.aboutFirst) {
            clickWindow(w, centre(BitBtn1));
            const auto about = waitForValue<WindowId>([&]() -> std::optional<WindowId> {
                for (WindowId o : x().clientList())
                    if (o != w && x().pid(o) == app.pid() && x().isViewable(o)) return o;
                return std::nullopt;
            });
            ASSERT_TRUE(about.has_value()) << "no About window";
            input().activate(*about);
            input().key("alt+F4");
            ASSERT_TRUE(waitUntil([&] { return !x().isViewable(*about); })) << "the About window stays";
        }
        dragWindow(w, Background, 100, 60);
        if (HasFailure()) break;  // the next drag would start from a wrong place
        dragWindow(w, Image1Point, 150, 120);
    }
}

}  // namespace
}  // namespace zentik::e2e
