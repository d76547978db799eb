// The program's icon in the notification area, as a person meets it on a
// real desktop with a real tray host: it docks there showing the program's
// picture, its tooltip reads "Velmora", a left click brings the hidden window
// back where it started with the next colour pattern and leaves a shown window
// alone, a right click opens the window's menu at the pointer, and quitting
// takes the icon away.
#include "support/e2e.h"
#include "support/menu.h"
#include "support/spots.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#if !defined(ZENTIK_E2E_TIPREF) || !defined(ZENTIK_E2E_PROBE)
#error "ZENTIK_E2E_TIPREF and ZENTIK_E2E_PROBE must name the built tooltip reference and probe window"
#endif

namespace zentik::e2e {
namespace {

// The position the settings file gives the main window.
constexpr int kLeft = 200, kTop = 120;
constexpr Rect kSavedPlace{kLeft, kTop, 370, 153};

using namespace spots;

// Top-left squares of the first two colour patterns after a start.
constexpr Rgb kFirstPattern{219, 8, 0};
constexpr Rgb kSecondPattern{199, 124, 163};

// Colours of the program's icon: the face and the hands.
constexpr Rgb kIconFace = Rgb::fromHex(0x00FFFF);
constexpr Rgb kIconHands = Rgb::fromHex(0x000080);

std::string shown(const std::optional<Rect>& r)
{
    if (!r) return "no window";
    std::ostringstream s;
    s << *r;
    return s.str();
}

Rect within(const Rect& window, const Rect& part)
{
    return {window.x + part.x, window.y + part.y, part.width, part.height};
}

bool sameImage(const Image& a, const Image& b)
{
    return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
}

// Pixels much darker than the brightest one: the strokes of a text on a light ground.
int darkPixels(const Image& image)
{
    int brightest = 0;
    for (const Rgb& p : image.pixels) brightest = std::max(brightest, p.r + p.g + p.b);
    return int(std::count_if(image.pixels.begin(), image.pixels.end(),
                             [&](const Rgb& p) { return p.r + p.g + p.b < brightest / 2; }));
}

AppOptions atSavedPlace()
{
    AppOptions o;
    o.settings = "[mainform]\ntop=" + std::to_string(kTop) + "\nleft=" + std::to_string(kLeft) + "\n";
    return o;
}

class TrayE2e : public ::testing::Test {
protected:
    XConnection& x() { return desktop.x(); }
    Input& input() { return desktop.input(); }

    // The icon docked in the tray host for this program.
    std::optional<WindowId> iconOf(const App& app)
    {
        for (WindowId icon : x().trayIcons())
            if (x().pid(icon) == app.pid()) return icon;
        return std::nullopt;
    }
    std::optional<WindowId> waitForIcon(const App& app)
    {
        return waitForValue<WindowId>([&] { return iconOf(app); });
    }

    // Windows of the process that the window manager does not manage, other
    // than its tray icon, and that stand for `owner` (their WM_TRANSIENT_FOR):
    // the menus of a window, the tooltips of the icon.
    std::optional<WindowId> popupFor(pid_t pid, const std::string& name, WindowId owner)
    {
        const auto icons = x().trayIcons();
        for (WindowId w : x().windowsNamed(name))
            if (x().pid(w) == pid && !x().inClientList(w) && std::find(icons.begin(), icons.end(), w) == icons.end()
                && x().longs(w, "WM_TRANSIENT_FOR") == std::vector<long>{long(owner)})
                return w;
        return std::nullopt;
    }
    // The menu of the main window, opened on the clock or on the icon.
    std::optional<WindowId> waitForMenu(const App& app, WindowId main)
    {
        return waitForValue<WindowId>([&] { return popupFor(app.pid(), "Velmora", main); });
    }

    Rect placeOf(WindowId w)
    {
        const auto g = x().geometry(w);
        if (!g) throw std::runtime_error("the window is gone");
        return *g;
    }

    void clickIn(WindowId w, Spot s, int button = 1)
    {
        const Rect g = placeOf(w);
        input().clickAt(g.x + s.x, g.y + s.y, button);
    }

    Rgb pixelIn(WindowId w, Spot s)
    {
        const Rect g = placeOf(w);
        return x().pixel(g.x + s.x, g.y + s.y);
    }

    bool patternStartsWith(WindowId w, Rgb colour)
    {
        return waitUntil([&] { return pixelIn(w, imgColorPatanFirstSquare) == colour; });
    }

    // The window as the settings place it, with its first pattern drawn.
    WindowId startedWindow(const App& app)
    {
        const WindowId w = app.window();
        EXPECT_TRUE(waitUntil([&] { return x().geometry(w) == kSavedPlace; })) << shown(x().geometry(w));
        EXPECT_TRUE(patternStartsWith(w, kFirstPattern)) << pixelIn(w, imgColorPatanFirstSquare);
        return w;
    }

    // Drags the window by its colour pattern well away from where it stands
    // (the window manager moves it from the press on); returns where it ends up.
    Rect dragAway(WindowId w)
    {
        const Rect before = placeOf(w);
        const Rect after{before.x + 260, before.y + 300, before.width, before.height};
        input().drag(before.x + imgColorPatanMiddle.x, before.y + imgColorPatanMiddle.y, after.x + imgColorPatanMiddle.x,
                     after.y + imgColorPatanMiddle.y);
        EXPECT_TRUE(waitUntil([&] { return x().geometry(w) == after; }))
            << "the window did not follow the drag to " << after << ": " << shown(x().geometry(w));
        return placeOf(w);
    }

    // Right-click on the clock and choose its menu's first item, "最小化".
    void hideByMenu(const App& app, WindowId w)
    {
        clickIn(w, Image1Point, 3);
        const auto menu = waitForMenu(app, w);
        ASSERT_TRUE(menu.has_value()) << "no menu opened on the clock";
        const auto [mx, my] = firstMenuItem(placeOf(*menu));
        input().clickAt(mx, my);
    }

    // Whether window a lies above window b in the window manager's stacking order.
    bool stackedAbove(WindowId a, WindowId b)
    {
        const auto order = x().stackingOrder();
        const auto ia = std::find(order.begin(), order.end(), a);
        const auto ib = std::find(order.begin(), order.end(), b);
        return ia != order.end() && ib != order.end() && ia > ib;
    }

    // The icon's place, with a point in it off its centre: an answer placed at
    // the icon rather than at the pointer shows up.
    std::pair<int, int> pointOn(WindowId icon)
    {
        const Rect g = placeOf(icon);
        return {g.x + g.width / 4, g.y + g.height / 3};
    }

    Desktop desktop;  // with the tray host
};

TEST_F(TrayE2e, TheIconDocksInTheTrayHostShowingTheProgramsPictureAndItsTooltipReadsVelmora)
{
    App app(desktop, atSavedPlace());
    const auto icon = waitForIcon(app);
    ASSERT_TRUE(icon.has_value()) << "no icon of the program docked in the tray host";

    // Docked inside the tray host's panel, a strip of 32 pixels at the bottom of the screen.
    const Rect screen = x().screen();
    const Rect place = placeOf(*icon);
    EXPECT_GE(place.y, screen.height - 32) << place;
    EXPECT_LE(place.bottom(), screen.height) << place;

    // It shows the program's picture: a cyan face with navy hands.
    EXPECT_TRUE(waitUntil([&] {
        const Image seen = x().grab(placeOf(*icon));
        return seen.count(kIconFace) >= 60 && seen.count(kIconHands) >= 3;
    })) << "the icon does not show the clock picture";

    // What a tooltip reading "Velmora" looks like, drawn by this toolkit in this
    // style: shown first, since the icon's own tooltip hides again after a while.
    AppOptions reference;
    reference.binary = ZENTIK_E2E_TIPREF;
    reference.exeName = "zentik-tipref";
    reference.windowName = "";  // a tooltip carries no WM_NAME to search by
    reference.args = {"Velmora", "300", "600"};
    App tipref(desktop, reference);
    const auto expected = waitForValue<WindowId>([&]() -> std::optional<WindowId> {
        for (WindowId w : x().windowsNamed("zentik-tipref"))
            if (x().pid(w) == tipref.pid()) return w;
        return std::nullopt;
    });
    ASSERT_TRUE(expected.has_value()) << "the reference tooltip did not appear: " << tipref.output();

    // Resting the pointer on the icon brings up its tooltip ...
    input().moveMouse(place.centreX(), place.centreY());
    const auto tip = waitForValue<WindowId>([&] { return popupFor(app.pid(), "Velmora", *icon); });
    ASSERT_TRUE(tip.has_value()) << "no tooltip appeared over the icon";

    // ... which reads "Velmora": pixel for pixel the reference.
    Image seen, wanted;
    const bool same = waitUntil([&] {
        const auto a = x().geometry(*tip);
        const auto b = x().geometry(*expected);
        if (!a || !b || a->width != b->width || a->height != b->height) return false;
        seen = x().grab(*a);
        wanted = x().grab(*b);
        return sameImage(seen, wanted);
    });
    EXPECT_TRUE(same) << "the tooltip differs from one reading \"Velmora\": " << shown(x().geometry(*tip))
                      << " against " << shown(x().geometry(*expected));
    // Both show a text, not just an empty box.
    EXPECT_GE(darkPixels(seen), 20);
}

TEST_F(TrayE2e, AClickOnTheIconBringsTheHiddenWindowBackAtItsSavedPlaceWithTheNextPattern)
{
    App app(desktop, atSavedPlace());
    const WindowId w = startedWindow(app);
    const auto icon = waitForIcon(app);
    ASSERT_TRUE(icon.has_value());

    // Dragged elsewhere, then hidden with the menu: nothing of it shows but the icon.
    const Rect dragged = dragAway(w);
    ASSERT_NE(dragged, kSavedPlace);
    ASSERT_NO_FATAL_FAILURE(hideByMenu(app, w));
    ASSERT_TRUE(app.waitForNoWindow()) << "the menu item did not hide the window";
    EXPECT_EQ(iconOf(app), icon) << "the icon went away with the window";

    const auto [ix, iy] = pointOn(*icon);
    input().clickAt(ix, iy);
    const auto back = app.waitForWindow();
    ASSERT_TRUE(back.has_value()) << "a click on the icon did not bring the window back";
    EXPECT_TRUE(waitUntil([&] { return x().geometry(*back) == kSavedPlace; }))
        << "back at " << shown(x().geometry(*back)) << ", saved place " << kSavedPlace << ", dragged to " << dragged;
    EXPECT_TRUE(patternStartsWith(*back, kSecondPattern)) << pixelIn(*back, imgColorPatanFirstSquare);
}

TEST_F(TrayE2e, WhenTheTrayHostGoesAwayWhileTheWindowIsHiddenInItTheWindowComesBackByItself)
{
    App app(desktop, atSavedPlace());
    const WindowId w = startedWindow(app);
    ASSERT_TRUE(waitForIcon(app).has_value());
    ASSERT_NO_FATAL_FAILURE(hideByMenu(app, w));
    ASSERT_TRUE(app.waitForNoWindow()) << "the menu item did not hide the window";

    const pid_t trayer = desktop.pidOf("trayer");
    ASSERT_GT(trayer, 0);
    ASSERT_EQ(::kill(trayer, SIGKILL), 0);
    ASSERT_TRUE(waitUntil([&] { return !x().trayOwner().has_value(); })) << "the tray host is still there";

    const auto back = app.waitForWindow();
    ASSERT_TRUE(back.has_value()) << "the window stayed hidden with no tray host to bring it back";
    EXPECT_TRUE(waitUntil([&] { return x().geometry(*back) == kSavedPlace; })) << shown(x().geometry(*back));
    // Shown as ever: off the taskbar, and still the program's one window.
    EXPECT_TRUE(waitUntil([&] { return x().skipsTaskbar(*back); }));
    EXPECT_EQ(*back, w);
    EXPECT_TRUE(app.running());
}

TEST_F(TrayE2e, AClickOnTheIconWhileTheWindowIsShownBringsItToTheFrontButNeitherMovesItNorRenewsThePattern)
{
    App app(desktop, atSavedPlace());
    const WindowId w = startedWindow(app);
    const auto icon = waitForIcon(app);
    ASSERT_TRUE(icon.has_value());
    // Away from its saved place, so that a return there would show.
    const Rect dragged = dragAway(w);
    const Image pattern = x().grab(within(dragged, imgColorPatan));

    // Another program's window over its lower left corner, clear of the clock
    // and the pattern.
    AppOptions cover;
    cover.binary = ZENTIK_E2E_PROBE;
    cover.exeName = "velmora-probe";
    cover.windowName = "Velmora-probe";
    cover.args = {"--place", "300", "200", std::to_string(dragged.x - 200), std::to_string(dragged.y + 110)};
    App other(desktop, cover);
    input().activate(other.window());
    ASSERT_TRUE(waitUntil([&] { return stackedAbove(other.window(), w); }));

    const auto [ix, iy] = pointOn(*icon);
    input().clickAt(ix, iy);
    EXPECT_TRUE(waitUntil([&] { return stackedAbove(w, other.window()); })) << "the window did not come to the front";
    // The menu of a later right click shows that the program has finished with
    // the left click; a round trip through the window manager then shows that
    // the manager has handled any move asked for meanwhile, and a repaint of
    // the clock flushes anything drawn before it.
    input().click(3);
    const auto menu = waitForMenu(app, w);
    ASSERT_TRUE(menu.has_value()) << "no menu after a right click on the icon";
    input().key("Escape");
    ASSERT_TRUE(waitUntil([&] { return !x().isViewable(*menu); }));
    input().activate(w);
    const Image clock = x().grab(within(placeOf(w), Image1));
    ASSERT_TRUE(waitUntil([&] { return !sameImage(x().grab(within(placeOf(w), Image1)), clock); }))
        << "the clock stopped";

    EXPECT_EQ(x().geometry(w), dragged);
    EXPECT_TRUE(sameImage(x().grab(within(dragged, imgColorPatan)), pattern)) << "the colour pattern was renewed";
    EXPECT_EQ(pixelIn(w, imgColorPatanFirstSquare), kFirstPattern);
}

TEST_F(TrayE2e, ARightClickOnTheIconOpensTheMenuAtThePointerAndItsItemHidesTheWindow)
{
    App app(desktop, atSavedPlace());
    const WindowId w = startedWindow(app);
    const auto icon = waitForIcon(app);
    ASSERT_TRUE(icon.has_value());

    // In the screen's corner, where the tray host starts, the menu cannot open
    // below and right of the pointer: it stays whole on the work area (off the
    // panel) and still reaches across the pointer's column.
    const std::vector<long> workArea = x().longs(x().root(), "_NET_WORKAREA");
    ASSERT_GE(workArea.size(), 4u);
    const Rect work{int(workArea[0]), int(workArea[1]), int(workArea[2]), int(workArea[3])};
    auto [ix, iy] = pointOn(*icon);
    input().clickAt(ix, iy, 3);
    auto menu = waitForMenu(app, w);
    ASSERT_TRUE(menu.has_value()) << "no menu opened on the icon";
    Rect m = placeOf(*menu);
    EXPECT_TRUE(work.contains(m.x, m.y) && work.contains(m.right() - 1, m.bottom() - 1)) << m << " in " << work;
    EXPECT_TRUE(m.x <= ix && ix < m.right()) << "menu " << m << ", pointer " << ix << "," << iy;
    input().key("Escape");
    ASSERT_TRUE(waitUntil([&] { return !x().isViewable(*menu); })) << "Escape did not close the menu";

    // With the tray host's panel moved to the middle of the screen there is
    // room: the menu's top-left corner is the pointer.
    const auto panel = waitForValue<WindowId>([&]() -> std::optional<WindowId> {
        for (WindowId p : x().windowsNamed("panel"))
            if (x().inClientList(p)) return p;
        return std::nullopt;
    });
    ASSERT_TRUE(panel.has_value()) << "the tray host's panel is not on the desktop";
    input().xdotool({"windowmove", std::to_string(*panel), "600", "500"});
    ASSERT_TRUE(waitUntil([&] {
        const auto g = x().geometry(*icon);
        return g && g->x >= 600 && g->x < 640 && g->y >= 500 && g->y < 540;
    })) << "the icon did not move with the panel: " << shown(x().geometry(*icon));
    std::tie(ix, iy) = pointOn(*icon);
    input().clickAt(ix, iy, 3);
    menu = waitForMenu(app, w);
    ASSERT_TRUE(menu.has_value()) << "no menu opened on the icon";
    m = placeOf(*menu);
    EXPECT_EQ(m.x, ix) << "menu " << m;
    EXPECT_EQ(m.y, iy) << "menu " << m;
    EXPECT_TRUE(x().isViewable(w)) << "opening the menu hid the window";

    // Its first item, "最小化".
    const auto [mx, my] = firstMenuItem(m);
    input().clickAt(mx, my);
    EXPECT_TRUE(app.waitForNoWindow()) << "the menu's item did not hide the window";
    EXPECT_TRUE(app.running());
    EXPECT_EQ(iconOf(app), icon) << "the icon went away with the window";
}

TEST_F(TrayE2e, QuittingTakesTheIconOutOfTheTrayHostAndEndsTheProgramCleanly)
{
    App app(desktop, atSavedPlace());
    const WindowId w = startedWindow(app);
    ASSERT_TRUE(waitForIcon(app).has_value());

    clickIn(w, centre(BitBtn3));
    const auto status = app.waitForExit();
    ASSERT_TRUE(status.has_value()) << "the quit button did not end the program";
    EXPECT_EQ(*status, (ExitStatus{.exited = true, .code = 0}));
    // (Whether the program took the icon away or the end of its X connection
    // did looks the same from here: X destroys an ended client's windows.)
    EXPECT_TRUE(waitUntil([&] { return !iconOf(app).has_value(); })) << "the icon stayed in the tray host";
    EXPECT_TRUE(x().trayIcons().empty());
    EXPECT_TRUE(processRunning(desktop.pidOf("trayer"))) << "the tray host ended with the program";
}

}  // namespace
}  // namespace zentik::e2e
