// The main window of the real program on a real desktop, driven by real
// input: start-up with and without a settings file, the two layouts and the
// round shape, dragging, the menu on the clock, staying on top, the taskbar
// state, and what the quit button writes.
#include "support/click.h"
#include "support/drag.h"
#include "support/e2e.h"
#include "support/menu.h"
#include "support/settings_file.h"
#include "support/spots.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <string_view>

namespace zentik::e2e {
namespace {

// Places in window coordinates (the outer top-left corner is 0, 0; the client
// area starts 3 pixels in).
using namespace spots;

constexpr Rgb kDefaultDial = Rgb::fromHex(0x88CCFF);
constexpr Rgb kDefaultNumerals = Rgb::fromHex(0x119911);
constexpr Rgb kProbeColour = Rgb::fromHex(0x2E8B57);  // the probe window's sea green

// What the quit button writes after a first start with nothing changed.
constexpr std::string_view kDefaultFile =
    "[baniro]\nred=136\ngreen=204\nblue=255\n[mojiro]\nred=17\ngreen=153\nblue=17\n"
    "[mainform]\ntop=0\nleft=0\n[formmein]\nstay=0\nwaid=1\n";

using Settings = SettingsFile;

Rgb rgbOf(const int (&c)[3]) { return {std::uint8_t(c[0]), std::uint8_t(c[1]), std::uint8_t(c[2])}; }

AppOptions withSettings(const Settings& s) { return s.options(); }

// A plain window of another program, to lie under or over the clock. It
// reports every press on stdout as "press BUTTON X Y".
AppOptions probeWindow(const Rect& place)
{
    AppOptions o;
    o.binary = ZENTIK_E2E_PROBE;
    o.exeName = "velmora-probe";
    o.windowName = "Velmora-probe";
    o.args = {"--place", std::to_string(place.width), std::to_string(place.height), std::to_string(place.x),
              std::to_string(place.y)};
    return o;
}

std::string shown(const std::optional<Rect>& r)
{
    if (!r) return "no window";
    std::ostringstream s;
    s << *r;
    return s.str();
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string pressAt(int x, int y) { return "press 1 " + std::to_string(x) + " " + std::to_string(y) + "\n"; }

class MainWindowTest : public ::testing::Test {
protected:
    XConnection& x() { return desktop.x(); }
    Input& input() { return desktop.input(); }

    std::optional<Rect> where(WindowId w) { return x().geometry(w); }

    // Waits until X has the window exactly there.
    bool standsAt(WindowId w, const Rect& r)
    {
        return waitUntil([&] { return where(w) == r; });
    }

    // Screen point of a point of the window, as it stands now.
    std::pair<int, int> onScreen(WindowId w, Spot s)
    {
        const auto g = where(w);
        if (!g) throw std::runtime_error("the window is gone");
        return e2e::onScreen(*g, s);
    }

    void clickWindow(WindowId w, Spot s, int button = 1) { e2e::clickWindow(desktop, w, s, button); }

    bool showsColour(int sx, int sy, Rgb colour)
    {
        return waitUntil([&] { return x().pixel(sx, sy) == colour; });
    }

    bool dialShows(WindowId w, Rgb colour)
    {
        const auto [sx, sy] = onScreen(w, Image1Dial);
        return showsColour(sx, sy, colour);
    }

    // The numeral 12 is drawn in `colour` (a glyph, not a stray pixel).
    bool numeralsShow(WindowId w, Rgb colour)
    {
        return waitUntil([&] {
            const auto g = where(w);
            return g && x().grab({g->x + Image1Twelve.x, g->y + Image1Twelve.y, Image1Twelve.width,
                                  Image1Twelve.height})
                                .count(colour)
                            >= 20;
        });
    }

    std::optional<Rect> shapeExtents(WindowId w)
    {
        const auto s = x().shape(w);
        if (!s || !s->shaped) return std::nullopt;
        return s->extents;
    }

    // Windows of the program that the window manager does not manage, besides
    // its tray icon (which carries the program's name too): its popups.
    std::vector<WindowId> popups(const App& app)
    {
        const auto icons = x().trayIcons();
        std::vector<WindowId> out;
        for (WindowId w : x().windowsNamed("Velmora"))
            if (x().pid(w) == app.pid() && !x().inClientList(w)
                && std::find(icons.begin(), icons.end(), w) == icons.end())
                out.push_back(w);
        return out;
    }

    // Managed windows of the program besides the main window.
    std::vector<WindowId> otherWindows(const App& app)
    {
        std::vector<WindowId> out;
        for (WindowId w : app.findWindows())
            if (w != app.window() && x().inClientList(w)) out.push_back(w);
        return out;
    }

    // Clicks the quit button and waits for the program to end.
    std::optional<ExitStatus> quit(App& app)
    {
        clickWindow(app.window(), centre(BitBtn3));
        return app.waitForExit();
    }

    // Drags the window by one of its points as a hand does. The window manager's move is
    // anchored at the press, even where the program hands it over only at the first
    // motion (on the clock), so the window ends exactly where the pointer's way takes it.
    void dragWindow(WindowId w, Spot at, int dx, int dy)
    {
        const WindowDrag drag = dragWindowBy(desktop, w, at, dx, dy);
        ASSERT_TRUE(drag.followed) << "the window does not follow the drag";
        const Rect moved{drag.before.x + dx, drag.before.y + dy, drag.before.width, drag.before.height};
        EXPECT_TRUE(waitUntil([&] { return where(w) == moved; }))
            << shown(where(w)) << " after a drag by " << dx << "," << dy << " from " << drag.before << ", crept "
            << drag.crept;
    }

    // Whether window a lies above window b in the window manager's stacking order.
    bool stackedAbove(WindowId a, WindowId b)
    {
        const auto order = x().stackingOrder();
        const auto ia = std::find(order.begin(), order.end(), a);
        const auto ib = std::find(order.begin(), order.end(), b);
        return ia != order.end() && ib != order.end() && ia > ib;
    }

    Desktop desktop;
};

TEST_F(MainWindowTest, FirstStartShowsTheDefaultsAndTheQuitButtonWritesThem)
{
    App app(desktop);
    const WindowId w = app.window();
    EXPECT_TRUE(standsAt(w, {0, 0, 370, 153})) << shown(where(w));
    EXPECT_FALSE(x().isAbove(w));
    EXPECT_TRUE(dialShows(w, kDefaultDial)) << x().pixel(Image1Dial.x, Image1Dial.y);
    EXPECT_TRUE(numeralsShow(w, kDefaultNumerals));
    // A colour pattern is drawn: many different squares, not one blank colour.
    EXPECT_TRUE(waitUntil([&] {
        const Image p = x().grab(imgColorPatan);
        std::set<std::uint32_t> colours;
        for (const Rgb& c : p.pixels) colours.insert(c.hex());
        return colours.size() >= 40;
    }));
    EXPECT_EQ(app.settingsText(), std::nullopt) << "loading created the settings file";

    const auto status = quit(app);
    ASSERT_TRUE(status.has_value()) << "the quit button did not end the program";
    EXPECT_EQ(*status, (ExitStatus{.exited = true, .code = 0}));
    EXPECT_EQ(app.settingsText(), kDefaultFile);
    EXPECT_TRUE(desktop.searchVisible("^Velmora$").empty());
}

TEST_F(MainWindowTest, TheBarsStartAtTheDialColourAndEditTheDial)
{
    App app(desktop);
    const WindowId w = app.window();
    ASSERT_TRUE(dialShows(w, kDefaultDial));
    // One step down on the red bar: one less red in the dial, numerals untouched.
    clickWindow(w, scbredDownArrow);
    EXPECT_TRUE(dialShows(w, Rgb::fromHex(0x87CCFF))) << x().pixel(Image1Dial.x, Image1Dial.y);
    EXPECT_TRUE(numeralsShow(w, kDefaultNumerals));

    ASSERT_TRUE(quit(app).has_value());
    Settings expected;
    expected.baniro[0] = 135;
    EXPECT_EQ(app.settingsText(), expected.text());
}

// A restart takes position (clamped into the 1280 x 1024 screen by the wide
// size, whatever the layout), layout, stacking and both colours from the file.
struct RestoreCase {
    const char* name;
    Settings file;
    Rect expected;       // where the window stands, and its size
    Rect shape;          // its bounding shape, window-relative
    bool above;
};

TEST_F(MainWindowTest, ARestartTakesEverythingFromTheSettingsFile)
{
    Settings wide;
    wide.baniro[0] = 200, wide.baniro[1] = 100, wide.baniro[2] = 50;
    wide.mojiro[0] = 60, wide.mojiro[1] = 0, wide.mojiro[2] = 160;
    wide.top = 900;   // 900 + 153 runs off the bottom: 50
    wide.left = 910;  // 910 + 370 ends exactly at the right edge: stays
    wide.stay = 1;
    Settings round;
    round.top = 871;    // 871 + 153 ends exactly at the bottom: stays
    round.left = 1000;  // 1000 + 107 would fit, 1000 + 370 does not: 50
    round.waid = 0;
    Settings designed;  // where the window stands before anything is loaded
    designed.top = 146;
    designed.left = 281;
    const RestoreCase cases[] = {
        {"wide, on top, own colours", wide, {910, 50, 370, 153}, {1, 1, 369, 152}, true},
        {"round, default colours", round, {50, 871, 107, 107}, {5, 5, 100, 100}, false},
        {"at the window's designed place", designed, {281, 146, 370, 153}, {1, 1, 369, 152}, false},
    };
    for (const RestoreCase& c : cases) {
        SCOPED_TRACE(c.name);
        App app(desktop, withSettings(c.file));
        const WindowId w = app.window();
        EXPECT_TRUE(standsAt(w, c.expected)) << shown(where(w));
        EXPECT_EQ(shapeExtents(w), c.shape);
        EXPECT_TRUE(waitUntil([&] { return x().isAbove(w) == c.above; })) << "on top: " << x().isAbove(w);
        EXPECT_TRUE(numeralsShow(w, rgbOf(c.file.mojiro)));
        // The dial spot lies outside the round window's circle.
        if (c.file.waid) {
            EXPECT_TRUE(dialShows(w, rgbOf(c.file.baniro)));
            // The box starts as the file says: one click turns the stacking round.
            clickWindow(w, centre(CheckBox1));
            EXPECT_TRUE(waitUntil([&] { return x().isAbove(w) != c.above; }));
            ASSERT_TRUE(quit(app).has_value());
            Settings saved = c.file;
            saved.top = c.expected.y;
            saved.left = c.expected.x;
            saved.stay = c.above ? 0 : 1;
            EXPECT_EQ(app.settingsText(), saved.text());
        }
    }
}

TEST_F(MainWindowTest, DoubleClickOnTheClockSwitchesToTheRoundWindowAndBack)
{
    // A window of another program lies under the clock and reports its
    // clicks. The clock stays on top, so that those clicks cannot raise the
    // other window over it.
    App below(desktop, probeWindow({0, 0, 400, 200}));
    Settings onTop;
    onTop.stay = 1;
    App app(desktop, withSettings(onTop));
    const WindowId w = app.window();
    ASSERT_TRUE(dialShows(w, kDefaultDial)) << "the clock is not above the other window";

    // The wide window leaves out its top row and left column.
    input().clickAt(0, 0);
    EXPECT_TRUE(waitUntil([&] { return contains(below.output(), pressAt(0, 0)); })) << below.output();
    input().clickAt(369, 152);
    input().clickAt(390, 190);
    ASSERT_TRUE(waitUntil([&] { return contains(below.output(), pressAt(390, 190)); })) << below.output();
    EXPECT_FALSE(contains(below.output(), pressAt(369, 152))) << "a click inside the window went through it";

    input().moveMouse(Image1Point.x, Image1Point.y);  // the window stands at 0, 0
    input().doubleClick();
    EXPECT_TRUE(standsAt(w, {0, 0, 107, 107})) << shown(where(w));
    EXPECT_TRUE(waitUntil([&] { return shapeExtents(w) == Rect{5, 5, 100, 100}; }));
    EXPECT_FALSE(x().shapeContains(w, 2, 2));
    EXPECT_TRUE(x().shapeContains(w, 55, 55));

    // Just outside the circle, inside the square: the window beneath gets the click.
    input().clickAt(2, 2);
    EXPECT_TRUE(waitUntil([&] { return contains(below.output(), pressAt(2, 2)); })) << below.output();
    input().clickAt(104, 104);
    EXPECT_TRUE(waitUntil([&] { return contains(below.output(), pressAt(104, 104)); })) << below.output();
    // Just inside the circle: the clock keeps it.
    input().clickAt(55, 8);
    input().clickAt(395, 195);
    ASSERT_TRUE(waitUntil([&] { return contains(below.output(), pressAt(395, 195)); })) << below.output();
    EXPECT_FALSE(contains(below.output(), pressAt(55, 8))) << "a click inside the circle went through it";

    input().moveMouse(Image1Point.x, Image1Point.y);  // the window stands at 0, 0
    input().doubleClick();
    EXPECT_TRUE(standsAt(w, {0, 0, 370, 153})) << shown(where(w));
    EXPECT_TRUE(waitUntil([&] { return shapeExtents(w) == Rect{1, 1, 369, 152}; }));
}

TEST_F(MainWindowTest, DraggingTheClockThePatternOrTheBackgroundMovesTheWindow)
{
    Settings s;
    s.top = 100;
    s.left = 100;
    App app(desktop, withSettings(s));
    const WindowId w = app.window();
    ASSERT_TRUE(standsAt(w, {100, 100, 370, 153})) << shown(where(w));
    ASSERT_TRUE(dialShows(w, kDefaultDial));

    // A press and release on the clock without movement: the window stays.
    {
        const auto [sx, sy] = onScreen(w, Image1Point);
        input().moveMouse(sx, sy);
        input().mouseDown();
        input().mouseUp();
        EXPECT_EQ(where(w), (Rect{100, 100, 370, 153}));
    }

    struct Drag {
        const char* by;
        Spot at;     // where the press lands
        int dx, dy;  // how far the pointer goes
    };
    const Drag drags[] = {
        {"the background", Background, 150, 120},
        {"the colour pattern", imgColorPatanMiddle, -80, 200},
        {"the clock", Image1Point, 300, -150},
    };
    for (const Drag& d : drags) {
        SCOPED_TRACE(d.by);
        dragWindow(w, d.at, d.dx, d.dy);
    }

    // The window knows where it stands: the quit button saves X's position.
    const auto g = where(w);
    ASSERT_TRUE(g.has_value());
    ASSERT_TRUE(quit(app).has_value());
    s.top = g->y;
    s.left = g->x;
    EXPECT_EQ(app.settingsText(), s.text());
}

TEST_F(MainWindowTest, RightClickOnTheClockOpensTheMenuWhoseItemHidesTheWindow)
{
    Settings s;
    s.top = 100;
    s.left = 200;
    App app(desktop, withSettings(s));
    const WindowId w = app.window();
    ASSERT_TRUE(standsAt(w, {200, 100, 370, 153}));
    ASSERT_TRUE(dialShows(w, kDefaultDial));

    auto openMenu = [&]() -> std::optional<Rect> {
        clickWindow(w, Image1Point, 3);
        const auto menu = waitForValue<WindowId>([&]() -> std::optional<WindowId> {
            const auto found = popups(app);
            if (found.size() != 1) return std::nullopt;
            return found.front();
        });
        if (!menu) return std::nullopt;
        return where(*menu);
    };

    // The menu's corner is a frame's width above and left of the pointer.
    auto menu = openMenu();
    ASSERT_TRUE(menu.has_value()) << "no menu appeared";
    EXPECT_EQ(menu->x, 200 + Image1Point.x - kFrame);
    EXPECT_EQ(menu->y, 100 + Image1Point.y - kFrame);
    // Dismissed: the window stays as it was.
    input().key("Escape");
    EXPECT_TRUE(waitUntil([&] { return popups(app).empty(); }));
    EXPECT_TRUE(x().isViewable(w));
    EXPECT_EQ(where(w), (Rect{200, 100, 370, 153}));

    menu = openMenu();
    ASSERT_TRUE(menu.has_value()) << "no menu appeared the second time";
    const auto [mx, my] = firstMenuItem(*menu);
    input().clickAt(mx, my);
    EXPECT_TRUE(app.waitForNoWindow()) << "the window is still visible";
    EXPECT_TRUE(app.running());
    EXPECT_TRUE(popups(app).empty());
}

TEST_F(MainWindowTest, StayOnTopKeepsTheWindowAboveAnActivatedWindow)
{
    App app(desktop);
    const WindowId w = app.window();
    ASSERT_TRUE(dialShows(w, kDefaultDial));
    ASSERT_FALSE(x().isAbove(w));

    clickWindow(w, centre(CheckBox1));
    EXPECT_TRUE(waitUntil([&] { return x().isAbove(w); }));
    EXPECT_EQ(app.findWindows().front(), w) << "the window was made anew";
    EXPECT_TRUE(x().isViewable(w));
    EXPECT_EQ(where(w), (Rect{0, 0, 370, 153}));

    // Another program's window opens over the clock and is activated.
    App other(desktop, probeWindow({0, 0, 400, 200}));
    input().activate(other.window());
    ASSERT_TRUE(showsColour(390, 190, kProbeColour));
    EXPECT_TRUE(stackedAbove(w, other.window()));
    EXPECT_EQ(x().pixel(Image1Dial.x, Image1Dial.y), kDefaultDial) << "the clock is covered";

    // Unchecked: normal stacking again, and the other window can cover it.
    clickWindow(w, centre(CheckBox1));
    EXPECT_TRUE(waitUntil([&] { return !x().isAbove(w); }));
    EXPECT_EQ(where(w), (Rect{0, 0, 370, 153}));
    input().activate(other.window());
    EXPECT_TRUE(showsColour(Image1Dial.x, Image1Dial.y, kProbeColour));
    EXPECT_TRUE(stackedAbove(other.window(), w));
}

TEST_F(MainWindowTest, AReadOnlySettingsFileKeepsTheProgramRunningUntilItCanSave)
{
    Settings s;
    s.top = 20;
    s.left = 30;
    App app(desktop, withSettings(s));
    const WindowId w = app.window();
    ASSERT_TRUE(standsAt(w, {30, 20, 370, 153}));
    ASSERT_TRUE(dialShows(w, kDefaultDial));
    const std::string before = "; kept as it is\n" + s.text();
    writeTextFile(app.settingsPath(), before);
    ASSERT_EQ(chmod(app.settingsPath().c_str(), 0444), 0);

    clickWindow(w, centre(BitBtn3));
    const auto box = waitForValue<WindowId>([&]() -> std::optional<WindowId> {
        const auto others = otherWindows(app);
        if (others.empty()) return std::nullopt;
        return others.front();
    });
    ASSERT_TRUE(box.has_value()) << "no error box appeared";
    EXPECT_EQ(x().name(*box), "Velmora");
    EXPECT_TRUE(app.running());
    EXPECT_TRUE(x().isViewable(w));
    EXPECT_EQ(app.settingsText(), before);

    input().activate(*box);
    input().key("Return");
    EXPECT_TRUE(waitUntil([&] { return otherWindows(app).empty(); })) << "the error box stayed";
    EXPECT_TRUE(app.running());
    EXPECT_TRUE(x().isViewable(w));
    EXPECT_EQ(app.settingsText(), before);

    // Writable again: the next quit saves and ends.
    ASSERT_EQ(chmod(app.settingsPath().c_str(), 0644), 0);
    const auto status = quit(app);
    ASSERT_TRUE(status.has_value()) << "the second quit did not end the program";
    EXPECT_EQ(*status, (ExitStatus{.exited = true, .code = 0}));
    EXPECT_EQ(app.settingsText(), "; kept as it is\n" + s.text());
}

TEST_F(MainWindowTest, TheWindowStaysOffTheTaskbarThroughHideAndShow)
{
    Settings s;
    s.top = 100;
    s.left = 200;
    App app(desktop, withSettings(s));
    const WindowId w = app.window();
    EXPECT_TRUE(waitUntil([&] { return x().skipsTaskbar(w); }));
    ASSERT_TRUE(dialShows(w, kDefaultDial));

    // Dragged away, then hidden through the menu.
    dragWindow(w, Background, 200, 150);
    ASSERT_NE(where(w), (Rect{200, 100, 370, 153}));
    const auto menu = openClockMenu(desktop, app);
    ASSERT_TRUE(menu.has_value());
    ASSERT_TRUE(chooseFirstItem(desktop, *menu));
    ASSERT_TRUE(app.waitForNoWindow());

    // The tray icon brings it back where it started, still off the taskbar.
    const auto icon = waitForValue<WindowId>([&]() -> std::optional<WindowId> {
        const auto icons = x().trayIcons();
        if (icons.size() != 1) return std::nullopt;
        return icons.front();
    });
    ASSERT_TRUE(icon.has_value()) << "no tray icon";
    const auto g = where(*icon);
    ASSERT_TRUE(g.has_value());
    input().clickAt(g->centreX(), g->centreY());
    const auto back = app.waitForWindow();
    ASSERT_TRUE(back.has_value()) << "the tray icon did not show the window";
    EXPECT_TRUE(standsAt(*back, {200, 100, 370, 153})) << shown(where(*back));
    EXPECT_TRUE(waitUntil([&] { return x().skipsTaskbar(*back); }));
    EXPECT_TRUE(x().skipsPager(*back));
}

TEST_F(MainWindowTest, ThePositionReportedAfterTheFirstShowIsWhereTheWindowStands)
{
    Settings s;
    s.top = 200;
    s.left = 300;
    App app(desktop, withSettings(s));
    const WindowId w = app.window();
    EXPECT_TRUE(standsAt(w, {300, 200, 370, 153})) << shown(where(w));
    // Quit at once, without moving it: the file keeps the position.
    const auto status = quit(app);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, (ExitStatus{.exited = true, .code = 0}));
    EXPECT_EQ(app.settingsText(), s.text());
}

}  // namespace
}  // namespace zentik::e2e
