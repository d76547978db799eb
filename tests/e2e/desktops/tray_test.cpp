// Hiding to the desktop's notification area and coming back: with the desktop's own
// tray host (a click on the icon, and the program's menu on a right-click), and with
// none, where "最小化" must leave a window the desktop minimises and lists.
#include "desktops/on_desktop.h"
#include "support/menu.h"

#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace zentik::e2e {
namespace {

using namespace spots;

struct TrayItem {
    std::string service;
    std::string path;
};

std::optional<pid_t> busPeerPid(const std::string& name)
{
    const CommandResult r = runCommand({"dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                                        "/org/freedesktop/DBus", "org.freedesktop.DBus.GetConnectionUnixProcessID",
                                        "string:" + name});
    const auto at = r.out.find("uint32 ");
    if (!r.ok() || at == std::string::npos) return std::nullopt;
    return pid_t(std::stol(r.out.substr(at + 7)));
}

// The items the tray host's watcher lists ("SERVICE/PATH" entries, or "SERVICE@/PATH"
// from GNOME's AppIndicator extension; the service a well-known or a unique bus name).
std::vector<TrayItem> trayItems()
{
    const CommandResult r = runCommand({"dbus-send", "--session", "--print-reply", "--dest=org.kde.StatusNotifierWatcher",
                                        "/StatusNotifierWatcher", "org.freedesktop.DBus.Properties.Get",
                                        "string:org.kde.StatusNotifierWatcher",
                                        "string:RegisteredStatusNotifierItems"});
    std::vector<TrayItem> items;
    for (std::size_t at = r.out.find("string \""); at != std::string::npos; at = r.out.find("string \"", at + 1)) {
        const std::size_t from = at + 8, to = r.out.find('"', from);
        const std::string entry = r.out.substr(from, to - from);
        const std::size_t slash = entry.find('/');
        const std::size_t nameEnd = slash != std::string::npos && slash > 0 && entry[slash - 1] == '@' ? slash - 1 : slash;
        items.push_back({entry.substr(0, nameEnd), slash == std::string::npos ? "/StatusNotifierItem" : entry.substr(slash)});
    }
    return items;
}

// The program's item as the tray host's watcher lists it.
std::optional<TrayItem> trayItemOf(pid_t pid)
{
    for (const TrayItem& item : trayItems())
        if (busPeerPid(item.service) == pid) return item;
    return std::nullopt;
}

// The program at 300,200 with its icon in the panel's notification area.
class TrayOnDesktop : public OnDesktop {
protected:
    void TearDown() override
    {
        app_.reset();
        OnDesktop::TearDown();
    }

    void startWithIcon()
    {
        // The icon of a program an earlier case ended can outlast it a moment (GNOME's
        // AppIndicator extension): a new icon taking its place would change nothing.
        ASSERT_TRUE(waitUntil([] {
            const auto items = trayItems();
            return std::all_of(items.begin(), items.end(), [](const TrayItem& i) { return busPeerPid(i.service).has_value(); });
        })) << "the tray host still lists the item of a program that has ended";
        // Where KWin shows no picture (KWin 6 without a GPU), the icon is known only by
        // the host's watcher listing the program's item; its place on the panel is not.
        const bool looked = desktop().compositorGivesPictures();
        const Image before = looked ? settledPanelImage() : Image{};
        SettingsFile s;
        s.left = 300, s.top = 200;
        app_ = std::make_unique<App>(desktop(), s.options());
        ASSERT_TRUE(dialShows(app_->window(), kDefaultDial));
        if (looked) {
            const auto icon = newTrayIcon(before);
            ASSERT_TRUE(icon.has_value()) << "no icon in the notification area";
            icon_ = *icon;
        } else {
            item_ = waitForValue<TrayItem>([&] { return trayItemOf(app_->pid()); });
            ASSERT_TRUE(item_.has_value()) << "the program has no item on the tray host's watcher";
        }
    }

    // A click on the icon; where its place is unknown, the call the host makes on one.
    void clickIcon()
    {
        if (icon_) {
            // GNOME's AppIndicator extension opens the item's menu on a click and activates
            // the item on a double-click.
            input().moveMouse(icon_->first, icon_->second);
            if (desktop().options().kind == DesktopKind::Gnome)
                input().doubleClick();
            else
                input().click();
            return;
        }
        ASSERT_TRUE(item_.has_value());
        const CommandResult call = runCommand({"dbus-send", "--session", "--print-reply", "--dest=" + item_->service,
                                               item_->path, "org.kde.StatusNotifierItem.Activate", "int32:1200",
                                               "int32:1000"});
        ASSERT_TRUE(call.ok()) << call.err;
    }

    std::unique_ptr<App> app_;
    std::optional<std::pair<int, int>> icon_;  // the icon's middle on the screen
    std::optional<TrayItem> item_;             // the program's item, where the icon's place is unknown
};

class NoTrayOnDesktop : public OnDesktop {
protected:
    DesktopOptions desktopOptions() const override
    {
        DesktopOptions o = rowOptions();
        o.tray = false;
        return o;
    }
};

TEST_F(TrayOnDesktop, MinimiseHidesTheWindowAndTheIconBringsItBack)
{
    ASSERT_NO_FATAL_FAILURE(startWithIcon());
    App& app = *app_;

    const auto menu = openClockMenu(desktop(), app);
    ASSERT_TRUE(menu.has_value()) << "no menu on the clock";
    ASSERT_TRUE(chooseFirstItem(desktop(), *menu));
    ASSERT_TRUE(app.waitForNoWindow()) << "最小化 left the window shown";
    EXPECT_TRUE(app.running());

    ASSERT_NO_FATAL_FAILURE(clickIcon());
    const auto back = app.waitForWindow();
    ASSERT_TRUE(back.has_value()) << "a click on the icon did not bring the window back";
    EXPECT_TRUE(standsAt(*back, {300, 200, 370, 153})) << shown(where(*back));
    EXPECT_TRUE(waitUntil([&] { return x().skipsTaskbar(*back); }));
}

TEST_F(TrayOnDesktop, ARightClickOnTheIconShowsTheProgramsMenuWhoseMinimiseHides)
{
    ASSERT_NO_FATAL_FAILURE(startWithIcon());
    ASSERT_TRUE(icon_.has_value()) << "the icon's place is unknown: the compositor shows no picture of the panel";
    App& app = *app_;

    // The menu may be the program's own window or one the tray host draws from the
    // exported menu: whichever, what appears beside the panel round the icon, and its
    // first item is "最小化".
    const Rect p = panel();
    const bool panelOnTop = p.y == 0;
    const Rect whole = x().screen();
    const Rect around{std::clamp(icon_->first - 300, 0, whole.width - 600), panelOnTop ? p.bottom() : p.y - 300, 600,
                      300};
    const Image screenBefore = screen(around);
    input().moveMouse(icon_->first, icon_->second);
    input().click(3);
    const auto menu = waitForValue<Rect>([&]() -> std::optional<Rect> {
        for (WindowId m : openMenus(x(), app))
            if (const auto g = where(m)) return g;
        const Image now = screen(around);
        const auto d = changedArea(screenBefore, now);
        // A menu of a few items, not the icon's tooltip (one line), and drawn to the end.
        if (!d || d->width < 40 || d->height < 60 || changedArea(now, screen(around))) return std::nullopt;
        // Its body, without the shadow some hosts draw round it.
        const auto body = changedArea(screenBefore, now, 0, now.width, 64).value_or(*d);
        return Rect{around.x + body.x, around.y + body.y, body.width, body.height};
    }, 5s);
    ASSERT_TRUE(menu.has_value()) << "a right-click on the icon showed no menu";
    // At the icon, not somewhere else on the screen.
    EXPECT_LT(std::abs(menu->x - icon_->first), 300) << "menu at " << *menu;
    if (panelOnTop) {
        EXPECT_LT(menu->y, p.bottom() + 30) << "menu at " << *menu;
    } else {
        EXPECT_GT(menu->bottom(), p.y - 30) << "menu at " << *menu;
    }
    const auto [mx, my] = firstMenuItem(*menu);
    input().clickAt(mx, my);
    const bool hidden = app.waitForNoWindow(5s);
    if (!hidden) input().key("Escape");
    EXPECT_TRUE(hidden) << "the menu's first item did not hide the window: not the program's menu";
    EXPECT_TRUE(app.running());
}

// What hosts that draw no menus of their own do on a right-click (Plasma): ContextMenu at
// the icon's place. The program's menu must open there, wherever the pointer is.
TEST_F(TrayOnDesktop, AHostsContextMenuCallOpensTheMenuAtThatPoint)
{
    SettingsFile s;
    s.left = 300, s.top = 200;
    App app(desktop(), s.options());
    ASSERT_TRUE(dialShows(app.window(), kDefaultDial));
    const auto item = waitForValue<TrayItem>([&] { return trayItemOf(app.pid()); });
    ASSERT_TRUE(item.has_value()) << "the program has no item on the tray host's watcher";
    input().moveMouse(1000, 800);
    const int px = 450, py = 500;
    const CommandResult call = runCommand({"dbus-send", "--session", "--print-reply", "--dest=" + item->service,
                                           item->path, "org.kde.StatusNotifierItem.ContextMenu",
                                           "int32:" + std::to_string(px), "int32:" + std::to_string(py)});
    ASSERT_TRUE(call.ok()) << call.err;
    const auto menu = waitForMenu(x(), app);
    ASSERT_TRUE(menu.has_value()) << "ContextMenu opened no menu";
    const auto m = where(*menu);
    ASSERT_TRUE(m.has_value());
    EXPECT_LE(std::abs(m->x - px), kFrame + 1) << "menu at " << *m << ", asked for " << px << "," << py;
    EXPECT_LE(std::abs(m->y - py), kFrame + 1) << "menu at " << *m << ", asked for " << px << "," << py;
    ASSERT_TRUE(chooseFirstItem(desktop(), *menu));
    EXPECT_TRUE(app.waitForNoWindow()) << "the menu's 最小化 did not hide the window";
}

// The tray host goes away (its panel ends) while the window is hidden in it: the window
// must come back rather than be lost. The desktop is not shared on after that.
class TrayHostGoneOnDesktop : public TrayOnDesktop {
protected:
    void TearDown() override
    {
        TrayOnDesktop::TearDown();
        stopSharedDesktop();
    }
};

TEST_F(TrayHostGoneOnDesktop, TheHiddenWindowComesBack)
{
    // Hidden in the icon, as a person hides it: once the icon shows.
    ASSERT_NO_FATAL_FAILURE(startWithIcon());
    App& app = *app_;
    const auto menu = openClockMenu(desktop(), app);
    ASSERT_TRUE(menu.has_value()) << "no menu on the clock";
    ASSERT_TRUE(chooseFirstItem(desktop(), *menu));
    ASSERT_TRUE(app.waitForNoWindow()) << "最小化 left the window shown";

    if (desktop().options().kind == DesktopKind::Gnome) {
        // The host lives in the shell: the user turns the extension off.
        ASSERT_EQ(desktop().shellEval("Main.extensionManager.disableExtension('ubuntu-appindicators@ubuntu.com')"),
                  "true");
    } else {
        const char* host = "trayer";
        if (desktop().options().kind == DesktopKind::Xfce) host = "xfce4-panel";
        if (desktop().options().kind == DesktopKind::Kde) host = "plasmashell";
        const pid_t panel = desktop().pidOf(host);
        ASSERT_GT(panel, 0);
        ASSERT_EQ(kill(panel, SIGTERM), 0);
        ASSERT_TRUE(waitUntil([&] { return !processRunning(panel); })) << "the tray host stays";
    }
    const auto back = app.waitForWindow();
    ASSERT_TRUE(back.has_value()) << "the window stays hidden with no tray host to bring it back";
    EXPECT_TRUE(standsAt(*back, {300, 200, 370, 153})) << shown(where(*back));
}

TEST_F(NoTrayOnDesktop, MinimiseLeavesAListedMinimisedWindowThatComesBack)
{
    SettingsFile s;
    s.left = 300, s.top = 200;
    App app(desktop(), s.options());
    const WindowId w = app.window();
    ASSERT_TRUE(dialShows(w, kDefaultDial));
    // KWin alone has no panel; Xfce's stays without its notification area; GNOME's top
    // bar lists no windows, but mutter's own lists are there to ask.
    const auto before = hasTaskList() ? std::optional<Image>(settledPanelImage()) : std::nullopt;
    const bool gnome = desktop().options().kind == DesktopKind::Gnome;
    if (gnome) {
        const std::string shown = R"([{"minimized":false,"skipTaskbar":true,"inSwitcher":false}])";
        EXPECT_TRUE(waitUntil([&] { return mutterWindowsOf(app.pid()) == shown; }))
            << "shown, the clock belongs neither on the taskbar nor in the switcher; mutter sees "
            << mutterWindowsOf(app.pid()).value_or("nothing");
    }

    const auto menu = openClockMenu(desktop(), app);
    ASSERT_TRUE(menu.has_value()) << "no menu on the clock";
    ASSERT_TRUE(chooseFirstItem(desktop(), *menu));
    ASSERT_TRUE(app.waitForNoWindow()) << "最小化 left the window shown";
    EXPECT_TRUE(app.running());
    const auto minimised = waitForValue<WindowId>([&]() -> std::optional<WindowId> {
        for (WindowId c : x().clientList())
            if (x().pid(c) == app.pid() && x().hasNetWmState(c, "_NET_WM_STATE_HIDDEN")) return c;
        return std::nullopt;
    });
    ASSERT_TRUE(minimised.has_value()) << "no minimised window of the program in the window manager's list";
    EXPECT_FALSE(x().skipsTaskbar(*minimised)) << "minimised, but kept off the taskbar: nothing can bring it back";
    if (before) {
        EXPECT_TRUE(waitUntil([&] { return !taskListAsBefore(*before); })) << "the panel shows no button for it";
    }
    if (gnome) {
        // Minimised by mutter itself, and offered by its switcher and overview: the way back.
        const std::string listed = R"([{"minimized":true,"skipTaskbar":false,"inSwitcher":true}])";
        EXPECT_TRUE(waitUntil([&] { return mutterWindowsOf(app.pid()) == listed; }))
            << "mutter sees " << mutterWindowsOf(app.pid()).value_or("nothing");
    }

    // Brought back as the desktop offers: Xfce's panel button activates the window; on
    // GNOME the switcher and the overview do it through the shell; KWin alone has no
    // taskbar, but its window switcher (Alt held, Tab pressed, Alt let go) lists the
    // window. A person does it a moment after the window went there: in its first
    // milliseconds the program may not yet have seen the window manager hold the window
    // minimised (it looks every 20 ms), and takes a restore then for the manager passing
    // over the minimised start, which it undoes.
    std::this_thread::sleep_for(300ms);
    if (gnome) {
        ASSERT_TRUE(desktop().shellEval("global.get_window_actors().map(a => a.meta_window).filter(w => w.get_pid() == "
                                        + std::to_string(app.pid()) + ").forEach(w => Main.activateWindow(w))"));
    } else if (desktop().options().kind == DesktopKind::Kde) {
        input().keyDown("alt");
        input().key("Tab");
        std::this_thread::sleep_for(300ms);
        input().keyUp("alt");
    } else {
        input().activate(*minimised);
    }
    const auto back = app.waitForWindow();
    ASSERT_TRUE(back.has_value()) << "the minimised window did not come back";
    EXPECT_TRUE(standsAt(*back, {300, 200, 370, 153})) << shown(where(*back));
    EXPECT_TRUE(waitUntil([&] { return x().skipsTaskbar(*back); })) << "shown again, but on the taskbar";
    if (gnome) {
        const std::string shownAgain = R"([{"minimized":false,"skipTaskbar":true,"inSwitcher":false}])";
        EXPECT_TRUE(waitUntil([&] { return mutterWindowsOf(app.pid()) == shownAgain; }))
            << "mutter sees " << mutterWindowsOf(app.pid()).value_or("nothing");
    }
}

}  // namespace
}  // namespace zentik::e2e
