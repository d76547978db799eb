/*
 * Carries out the fixture's steps on the shared desktop and reads the outcome back from the
 * screen. SetUp() borrows the desktop, and the other fixture methods reach it through desktop_, so
 * they need a start that succeeded. Checks that wait do so by polling, since other processes move
 * the windows and draw the panel. The panel checks build on one another: panel() finds the strip,
 * panelImage() grabs it with the clock blanked, and changedArea() compares two such grabs to find
 * a new tray icon or a changed task list.
 */
#include "desktops/on_desktop.h"

#include "support/click.h"
#include "support/drag.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <sstream>
#include <thread>

namespace zentik::e2e {
namespace {

// The clocks on the panels: Xfce's at its left end (as desktop.sh sets it up), Plasma's,
// with the show-desktop button, at its right end.
constexpr int kXfceClockWidth = 130;
constexpr int kPlasmaClockWidth = 150;
// Assumed, not measured: on a screen 1080 high, panel() puts the strip at y 1036.
constexpr int kPlasmaPanelHeight = 44;
// GNOME's top bar has its clock in the middle.
constexpr int kGnomeClockWidth = 200;

}  // namespace

AppOptions probeWindow(const Rect& place, const std::string& name)
{
    AppOptions o;
    o.binary = ZENTIK_E2E_PROBE;
    o.exeName = "velmora-probe";
    o.windowName = name;
    // The size goes before the position, unlike in Rect: {700, 500, 200, 150} becomes --place 200
    // 150 700 500.
    o.args = {"--place", std::to_string(place.width), std::to_string(place.height), std::to_string(place.x),
              std::to_string(place.y)};
    if (name != "Velmora-probe") o.args.insert(o.args.end(), {"--caption", name});
    return o;
}

std::string shown(const std::optional<Rect>& r)
{
    if (!r) return "no window";
    std::ostringstream s;
    s << *r;
    return s.str();
}

// A desktop that did not start is a fatal failure here, so the framework skips the case's body but
// still calls TearDown(), with desktop_ null.
void OnDesktop::SetUp()
{
    try {
        desktop_ = &sharedDesktop(desktopOptions());
    } catch (const std::exception& e) {
        FAIL() << e.what();
    }
}

void OnDesktop::TearDown()
{
    if (desktop_ && HasFailure()) desktop_->saveTestScreenshot("end");
}

// A window without a geometry equals no Rect, so the wait goes on until it appears there or time
// runs out.
bool OnDesktop::standsAt(WindowId w, const Rect& r)
{
    return waitUntil([&] { return where(w) == r; });
}

std::pair<int, int> OnDesktop::onScreen(WindowId w, Spot s)
{
    const auto g = where(w);
    if (!g) throw std::runtime_error("the window is gone");
    // Qualified because the member of the same name hides the free function.
    return e2e::onScreen(*g, s);
}

void OnDesktop::clickWindow(WindowId w, Spot s, int button) { e2e::clickWindow(desktop(), w, s, button); }

bool OnDesktop::showsColour(int sx, int sy, Rgb colour)
{
    return waitUntil([&] { return screenPixel(sx, sy) == colour; });
}

bool OnDesktop::dialShows(WindowId w, Rgb colour)
{
    // The point is worked out once, before the wait: a window that moves meanwhile is still
    // sampled at its old place.
    const auto [sx, sy] = onScreen(w, spots::Image1Dial);
    return showsColour(sx, sy, colour);
}

// The order runs from bottom to top, so the later position is the higher window. A window missing
// from it makes the answer false.
bool OnDesktop::stackedAbove(WindowId a, WindowId b)
{
    const auto order = x().stackingOrder();
    const auto ia = std::find(order.begin(), order.end(), a);
    const auto ib = std::find(order.begin(), order.end(), b);
    return ia != order.end() && ib != order.end() && ia > ib;
}

std::optional<ExitStatus> OnDesktop::quit(App& app)
{
    clickWindow(app.window(), centre(spots::BitBtn3));
    return app.waitForExit();
}

// The height must match exactly, while x may fall short by less than the pixels crept. From x 100
// with dx 50 and 3 crept, the window may end at 150, 149 or 148. A window that is gone counts as
// not moved. The ASSERT leaves only this method, not the calling case.
void OnDesktop::dragWindow(WindowId w, Spot at, int dx, int dy)
{
    const WindowDrag drag = dragWindowBy(desktop(), w, at, dx, dy);
    ASSERT_TRUE(drag.followed) << "the window does not follow the drag";
    const Rect& before = drag.before;
    EXPECT_TRUE(waitUntil([&] { return where(w).value_or(before).y == before.y + dy; }))
        << shown(where(w)) << " after a drag by " << dx << "," << dy << " from " << before;
    const int behind = before.x + dx - where(w).value_or(before).x;
    EXPECT_GE(behind, 0) << "crept " << drag.crept;
    EXPECT_LT(behind, drag.crept) << "crept " << drag.crept;
}

// Keep this in step with panel(), which throws where there is none; Plasma's panel is there only
// with the tray option.
bool OnDesktop::hasPanel()
{
    const DesktopOptions& o = desktop().options();
    return o.kind == DesktopKind::Xfce || (o.kind == DesktopKind::Kde && o.tray) || o.kind == DesktopKind::Gnome;
}

bool OnDesktop::hasTaskList()
{
    const DesktopOptions& o = desktop().options();
    return o.kind == DesktopKind::Xfce || (o.kind == DesktopKind::Kde && o.tray);
}

Rect OnDesktop::panel()
{
    const Rect screen = x().screen();
    switch (desktop().options().kind) {
    case DesktopKind::Xfce:
        // Several windows can carry this name; the panel is the one at the top edge over the full
        // screen width.
        for (WindowId w : x().windowsNamed("xfce4-panel"))
            if (const auto g = where(w); g && g->y == 0 && g->width == screen.width) return *g;
        break;
    case DesktopKind::Kde:
        // Plasma's default panel, a Wayland surface along the bottom edge.
        if (desktop().options().tray) return {0, screen.height - kPlasmaPanelHeight, screen.width, kPlasmaPanelHeight};
        break;
    case DesktopKind::Gnome:
        // The top bar, as the shell lays it out.
        if (const auto box = desktop().shellEval(
                "const b = Main.layoutManager.panelBox; [b.x, b.y, b.width, b.height].map(Math.round)")) {
            Rect r;
            char sep = 0;
            std::istringstream in(*box);
            // The answer is a JSON array such as [0,0,1920,32]; sep swallows the brackets and
            // commas. A bar without width or height is refused and ends in the throw below.
            if (in >> sep >> r.x >> sep >> r.y >> sep >> r.width >> sep >> r.height >> sep && r.width > 0 && r.height > 0)
                return r;
        }
        break;
    case DesktopKind::Openbox: break;
    }
    throw std::runtime_error("this desktop has no panel");
}

Image OnDesktop::panelImage()
{
    Image image = screen(panel());
    // The panel's clock changes by itself: left out of every comparison.
    const auto [from, to] = clockColumns(image.width);
    // Both grabs get the same blank pixels here, so they compare equal. The columns index the
    // pixels unclamped, so the panel must be at least as wide as its clock strip.
    for (int y = 0; y < image.height; ++y)
        for (int x = from; x < to; ++x) image.pixels[std::size_t(y) * std::size_t(image.width) + std::size_t(x)] = {};
    return image;
}

// On a panel 1920 wide, Plasma's strip is 1770 to 1920, GNOME's 860 to 1060 and Xfce's 0 to 130.
std::pair<int, int> OnDesktop::clockColumns(int panelWidth)
{
    if (desktop().options().kind == DesktopKind::Kde) return {panelWidth - kPlasmaClockWidth, panelWidth};
    if (desktop().options().kind == DesktopKind::Gnome)
        return {(panelWidth - kGnomeClockWidth) / 2, (panelWidth + kGnomeClockWidth) / 2};
    return {0, kXfceClockWidth};
}

std::optional<Rect> changedArea(const Image& a, const Image& b, int from, int to, int tolerance)
{
    // Images of different sizes are not compared and give the same answer as equal ones.
    if (a.width != b.width || a.height != b.height) return std::nullopt;
    const auto differ = [tolerance](Rgb p, Rgb q) {
        return std::abs(p.r - q.r) > tolerance || std::abs(p.g - q.g) > tolerance || std::abs(p.b - q.b) > tolerance;
    };
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    for (int y = 0; y < a.height; ++y)
        for (int x = std::max(from, 0); x < std::min(to, a.width); ++x)
            if (differ(a.at(x, y), b.at(x, y))) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    // right is still -1 only when no pixel differed. The edges are inclusive, hence the + 1:
    // columns 10 to 12 are 3 wide. The box is in whole-image coordinates, not counted from `from`.
    if (right < 0) return std::nullopt;
    return Rect{left, top, right - left + 1, bottom - top + 1};
}

// `before` must come from panelImage() or settledPanelImage(), so that its clock is blanked too.
// With a panel 32 high, a change wider than 96 is passed over and the wait goes on. The result is
// in screen coordinates, ready for a click.
std::optional<std::pair<int, int>> OnDesktop::newTrayIcon(const Image& before)
{
    const Rect p = panel();
    const auto area = waitForValue<Rect>([&]() -> std::optional<Rect> {
        const auto d = changedArea(before, panelImage(), p.width / 2, p.width);
        // An icon, not a half-drawn panel: at most a few icons' size.
        if (!d || d->width > 3 * p.height) return std::nullopt;
        return d;
    });
    if (!area) return std::nullopt;
    return std::pair{p.x + area->centreX(), p.y + area->centreY()};
}

Image OnDesktop::settledPanelImage()
{
    Image last = panelImage();
    // A desktop just started may not have drawn its panel yet (Plasma's comes seconds
    // after its tray host answers): one colour all over is no panel.
    const auto drawn = [](const Image& i) {
        return std::any_of(i.pixels.begin(), i.pixels.end(), [&](const Rgb& p) { return !(p == i.pixels.front()); });
    };
    // Only paces the look; a panel that never settles fails the comparisons after it.
    waitUntil([&] {
        // Two grabs 300 ms apart must match; each new grab replaces the last, so the next round
        // compares with the newest.
        std::this_thread::sleep_for(300ms);
        Image now = panelImage();
        const bool same = !changedArea(last, now).has_value();
        last = std::move(now);
        return same && drawn(last);
    });
    return last;
}

// Looks once, without waiting: a caller that expects a change to come or go has to poll.
bool OnDesktop::taskListAsBefore(const Image& before)
{
    return !changedArea(before, panelImage(), 0, before.width / 2).has_value();
}

std::optional<std::string> OnDesktop::mutterWindowsOf(pid_t pid)
{
    // The tab list is what mutter's Alt+Tab switcher and the overview offer.
    return desktop().shellEval(
        "const tabs = global.display.get_tab_list(imports.gi.Meta.TabList.NORMAL, null);"
        "global.get_window_actors().map(a => a.meta_window)"
        ".filter(w => w.get_pid() == " + std::to_string(pid) + ")"
        ".map(w => ({minimized: w.minimized, skipTaskbar: w.skip_taskbar, inSwitcher: tabs.includes(w)}))");
}

std::optional<std::string> OnDesktop::kwinWindowsOf(pid_t pid)
{
    // Plasma 6 scripts have windowList(), Plasma 5 ones clientList(). The JSON keys match those of
    // mutterWindowsOf().
    const auto printed = desktop().kwinScript(
        "const list = (workspace.windowList ? workspace.windowList() : workspace.clientList())"
        ".filter(c => c.pid == " + std::to_string(pid) + " && !c.specialWindow);"
        // KWin's switcher offers normal windows and dialogs its rules do not skip.
        "print(JSON.stringify(list.map(c => ({minimized: c.minimized, skipTaskbar: c.skipTaskbar,"
        " inSwitcher: (c.normalWindow || c.dialog) && !c.skipSwitcher}))));");
    // The script prints once, so any other number of lines is no usable answer.
    if (!printed || printed->size() != 1) return std::nullopt;
    return printed->front();
}

}  // namespace zentik::e2e
