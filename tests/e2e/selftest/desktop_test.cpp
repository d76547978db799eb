// The headless desktop: it starts every part, answers, and stops exactly
// what it started.
#include "support/e2e.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <regex>
#include <set>
#include <sstream>
#include <vector>

namespace zentik::e2e {
namespace {

// The self-tests' plain window of another program: 200 x 100 at 300,400.
AppOptions probeWindow()
{
    AppOptions probe;
    probe.binary = ZENTIK_E2E_PROBE;
    probe.exeName = "velmora-probe";
    probe.windowName = "Velmora-probe";
    // The numbers are width, height, x and y. The window covers x 300 to 499 and y 400 to 499, so
    // the pixel 400,450 that the tests sample and click lies well inside it.
    probe.args = {"--place", "200", "100", "300", "400"};
    return probe;
}

// Until the compositor has drawn the probe window: a window mapped is not yet a window shown.
bool probeDrawn(Desktop& desktop)
{
    // Each round takes a new one-pixel picture at 400,450, which is why at(0, 0) is the pixel to
    // read. Polling goes on every 200 ms for up to 10 s; the result is false if the probe's colour
    // never shows.
    return waitUntil([&] { return desktop.screenImage({400, 450, 1, 1}).at(0, 0) == Rgb::fromHex(0x2E8B57); }, 10s,
                     200ms);
}

// Reads the test process's own environment. An unset variable and an empty one both come back as
// "", so comparing with a desktop's value also works after that variable has been removed.
std::string env(const char* name)
{
    // getenv gives a null pointer for an unset variable, and a std::string must not be built from
    // one.
    const char* v = std::getenv(name);
    return v ? v : "";
}

TEST(Desktop, StartsEveryPartAndStopsExactlyThem)
{
    Desktop desktop;
    // A set makes the comparison independent of start order, while a missing or an additional name
    // still fails. Two processes of one name would count as one.
    std::set<std::string> names;
    for (const auto& p : desktop.processes()) {
        names.insert(p.name);
        EXPECT_TRUE(processRunning(p.pid)) << p.name;
    }
    // The default options include a window manager and a tray, hence openbox and trayer beside the
    // server, the bus and the watcher.
    EXPECT_EQ(names, (std::set<std::string>{"Xvfb", "dbus-daemon", "openbox", "trayer", "watcher"}));
    // Its own session bus: a program on it never has libdbus start one that outlives the desktop.
    EXPECT_EQ(env("DBUS_SESSION_BUS_ADDRESS"), desktop.sessionBus());
    EXPECT_EQ(desktop.sessionBus(), "unix:path=" + (desktop.runtimeDir() / "bus").string());
    // regex_match has to match the whole string, so a display with a screen suffix such as ":5.0"
    // would fail here.
    EXPECT_TRUE(std::regex_match(desktop.display(), std::regex(":[0-9]+")));
    EXPECT_EQ(env("DISPLAY"), desktop.display());
    EXPECT_EQ(env("XDG_RUNTIME_DIR"), desktop.runtimeDir().string());

    struct stat st {};
    ASSERT_EQ(stat(desktop.runtimeDir().c_str(), &st), 0);
    // The mask drops the file type bits from st_mode and leaves the permissions: the runtime
    // folder must be open to its owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    EXPECT_EQ(desktop.x().screen(), (Rect{0, 0, 1280, 1024}));
    // A window manager that follows the EWMH convention sets this property on the root window, so
    // a value here shows that openbox is managing the screen and not merely running.
    EXPECT_FALSE(desktop.x().longs(desktop.x().root(), "_NET_SUPPORTING_WM_CHECK").empty());
    EXPECT_TRUE(desktop.x().trayOwner().has_value());

    // Both values are taken while the desktop runs, since they are needed after stop() to look for
    // leftover processes and for the state folder.
    const auto processes = desktop.processes();
    const auto state = desktop.stateDir();
    ASSERT_TRUE(desktop.stop());
    for (const auto& p : processes) EXPECT_FALSE(processRunning(p.pid)) << p.name << " is still running";
    EXPECT_FALSE(std::filesystem::exists(state));
    // The desktop object still tells its display after stop(), but the environment must no longer
    // point at it.
    EXPECT_NE(env("DISPLAY"), desktop.display());
}

// Xfce on its own bus: every part, the notification area's watcher on that bus, the
// compositor as asked, and nothing left once it stops (not even a service of the bus).
TEST(Desktop, XfceStartsEveryPartOnItsOwnBusAndStopsExactlyThem)
{
    // The desktop lives inside the loop body, so the first one is stopped and destroyed before the
    // second starts.
    for (const bool compositor : {true, false}) {
        SCOPED_TRACE(compositor ? "compositor on" : "compositor off");
        Desktop desktop({.kind = DesktopKind::Xfce, .compositor = compositor});
        std::set<std::string> names;
        for (const auto& p : desktop.processes()) {
            names.insert(p.name);
            EXPECT_TRUE(processRunning(p.pid)) << p.name;
        }
        // The same set holds in both rounds: xfwm4 does its own compositing, so turning that off
        // removes no process.
        EXPECT_EQ(names, (std::set<std::string>{"Xvfb", "dbus-daemon", "xfconfd", "xfsettingsd", "xfwm4", "xfce4-panel",
                                                "watcher"}));
        EXPECT_EQ(env("DBUS_SESSION_BUS_ADDRESS"), desktop.sessionBus());
        EXPECT_EQ(desktop.sessionBus(), "unix:path=" + (desktop.runtimeDir() / "bus").string());
        // The question goes to the bus daemon itself, which only reports whether the name has an
        // owner. dbus-send gets no address here; it finds the bus through the environment checked
        // above.
        const CommandResult watcher = runCommand({"dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                                                  "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
                                                  "string:org.kde.StatusNotifierWatcher"});
        EXPECT_NE(watcher.out.find("boolean true"), std::string::npos) << watcher.out << watcher.err;
        EXPECT_TRUE(desktop.x().trayOwner().has_value());
        // By convention a compositing manager owns the selection _NET_WM_CM_S0 for screen 0. An
        // owner must exist in the first round and be absent in the second.
        EXPECT_EQ(desktop.x().selectionOwner("_NET_WM_CM_S0").has_value(), compositor);

        const auto processes = desktop.processes();
        const auto state = desktop.stateDir();
        ASSERT_TRUE(desktop.stop());
        for (const auto& p : processes) EXPECT_FALSE(processRunning(p.pid)) << p.name << " is still running";
        EXPECT_FALSE(std::filesystem::exists(state));
    }
}

TEST(Desktop, XfceWithoutTrayHasNoNotificationArea)
{
    Desktop desktop({.kind = DesktopKind::Xfce, .tray = false});
    // The panel itself must still run. pidOf gives 0 for a part that was not started, so without
    // this check a missing panel would pass as a missing tray.
    EXPECT_NE(desktop.pidOf("xfce4-panel"), 0);
    EXPECT_FALSE(desktop.x().trayOwner().has_value());
}

// KWin with Xwayland as DISPLAY and the Plasma shell, on its own bus; the screenshot is
// the compositor's (an X client's colour shows in it), and nothing is left once it stops.
TEST(Desktop, KdeStartsKWinXwaylandAndThePlasmaShellAndStopsExactlyThem)
{
    Desktop desktop({.kind = DesktopKind::Kde});
    std::set<std::string> names;
    for (const auto& p : desktop.processes()) {
        names.insert(p.name);
        EXPECT_TRUE(processRunning(p.pid)) << p.name;
    }
    // Plasma 5's daemon is kded5, Plasma 6's kded6.
    EXPECT_TRUE(names.erase("kded5") + names.erase("kded6") == 1) << "no kded, or both";
    // Exactly one kded name was erased just above, where erase returns 1 for a name it found and 0
    // otherwise. The set compared here is therefore the same for both Plasma versions, and that
    // erase has to come first.
    EXPECT_EQ(names, (std::set<std::string>{"dbus-daemon", "kwin_wayland", "kactivitymanagerd",
                                            "xdg-desktop-portal-kde", "xdg-desktop-portal", "pipewire", "wireplumber",
                                            "xdg-permission-store", "plasmashell", "watcher"}));
    EXPECT_EQ(env("WAYLAND_DISPLAY"), desktop.waylandDisplay());
    // Needed beside the comparison above: env() turns an unset variable into "", so two empty
    // values would have counted as equal.
    EXPECT_FALSE(desktop.waylandDisplay().empty());
    EXPECT_TRUE(std::regex_match(desktop.display(), std::regex(":[0-9]+")));
    EXPECT_EQ(desktop.x().screen(), (Rect{0, 0, 1280, 1024}));
    // This reply needs two things at once: a watcher that owns the name on the bus, and a host
    // that has registered with it. Owning the name alone would not give "boolean true".
    const CommandResult host = runCommand({"dbus-send", "--session", "--print-reply", "--dest=org.kde.StatusNotifierWatcher",
                                           "/StatusNotifierWatcher", "org.freedesktop.DBus.Properties.Get",
                                           "string:org.kde.StatusNotifierWatcher",
                                           "string:IsStatusNotifierHostRegistered"});
    EXPECT_NE(host.out.find("boolean true"), std::string::npos) << host.out << host.err;

    {
        // The inner block ends the probe program while the desktop is still up, ahead of the
        // stop() and the leftover checks below.
        App app(desktop, probeWindow());
        EXPECT_EQ(desktop.x().geometry(app.window()), (Rect{300, 400, 200, 100}));
        // Comes before any screenshot, as a picture taken too early could show the desktop without
        // the window.
        EXPECT_TRUE(probeDrawn(desktop));
        // KWin 6 without a GPU device node takes no screenshots: there the picture is the X
        // windows' own (Desktop::screenImage).
        if (desktop.compositorGivesPictures()) {
            // The picture goes beside the state folder under a name with this process's id, so
            // test processes running at the same time do not overwrite each other's file.
            const auto png = desktop.stateDir().parent_path() / ("kde-shot-" + std::to_string(getpid()) + ".png");
            ASSERT_TRUE(desktop.saveScreenshot(png));
            // The crop is width x height + x + y, one pixel at 400,450. The txt: output writes
            // that pixel as text, and a depth of 8 bits gives two hex digits per channel, the form
            // "#2E8B57" that is searched for.
            const CommandResult pixel =
                runCommand({"convert", png.string(), "-crop", "1x1+400+450", "-depth", "8", "txt:-"});
            std::filesystem::remove(png);
            EXPECT_NE(pixel.out.find("#2E8B57"), std::string::npos) << pixel.out << pixel.err;
        } else {
            EXPECT_EQ(desktop.screenImage({400, 450, 1, 1}).at(0, 0), Rgb::fromHex(0x2E8B57));
        }
        // A click through KWin's fake input reaches the X client (the probe turns orange).
        desktop.input().clickAt(400, 450);
        // The click travels through the compositor to the client, which then has to repaint, so
        // the new colour is waited for and not read once.
        EXPECT_TRUE(waitUntil([&] { return desktop.screenImage({400, 450, 1, 1}).at(0, 0) == Rgb::fromHex(0xFFA500); }))
            << "the click did not reach the window";
    }

    const auto processes = desktop.processes();
    const auto state = desktop.stateDir();
    ASSERT_TRUE(desktop.stop());
    for (const auto& p : processes) EXPECT_FALSE(processRunning(p.pid)) << p.name << " is still running";
    EXPECT_FALSE(std::filesystem::exists(state));
    // As with DISPLAY on the other desktops, stopping must take this desktop's Wayland display out
    // of the test's environment.
    EXPECT_NE(env("WAYLAND_DISPLAY"), desktop.waylandDisplay());
}

TEST(Desktop, KdeWithoutTrayIsKWinAlone)
{
    Desktop desktop({.kind = DesktopKind::Kde, .tray = false});
    std::set<std::string> names;
    for (const auto& p : desktop.processes()) names.insert(p.name);
    // Without a tray neither the Plasma shell nor the portals and services listed in the test
    // above are started.
    EXPECT_EQ(names, (std::set<std::string>{"dbus-daemon", "kwin_wayland", "watcher"}));
    // The window manager check is read through the X connection, so it also shows that Xwayland is
    // up although it is not among the listed processes.
    EXPECT_FALSE(desktop.x().longs(desktop.x().root(), "_NET_SUPPORTING_WM_CHECK").empty()) << "KWin manages no X windows";
}

// The children a process started (its Xwayland, for a compositor).
std::vector<pid_t> childrenOf(pid_t parent)
{
    // The kernel lists children per thread, and the main thread's id equals the process id, which
    // is why the number appears twice in the path. Children started from another thread are not in
    // this list. If the file cannot be read, the result is empty.
    std::vector<pid_t> out;
    std::istringstream children(
        readTextFile("/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) + "/children").value_or(""));
    // The file holds process ids separated by spaces; the loop ends when no further number can be
    // read.
    for (pid_t child; children >> child;) out.push_back(child);
    return out;
}

// GNOME Shell with mutter's Xwayland as DISPLAY, on its own buses: mutter manages an X
// window and lists it, the screenshot is the shell's (the window's colour shows in it),
// and nothing is left once it stops, not even the Xwayland mutter started.
TEST(Desktop, GnomeStartsTheShellWithXwaylandAndStopsExactlyThem)
{
    Desktop desktop({.kind = DesktopKind::Gnome, .tray = false});
    std::set<std::string> names;
    for (const auto& p : desktop.processes()) {
        names.insert(p.name);
        EXPECT_TRUE(processRunning(p.pid)) << p.name;
    }
    // The Xwayland that mutter starts is not in the desktop's own list, so it is looked up
    // separately further down.
    EXPECT_EQ(names, (std::set<std::string>{"dbus-daemon", "system-bus", "gnome-shell", "xdg-desktop-portal-gnome",
                                            "xdg-desktop-portal", "pipewire", "wireplumber", "xdg-permission-store", "watcher"}));
    EXPECT_EQ(env("WAYLAND_DISPLAY"), desktop.waylandDisplay());
    EXPECT_FALSE(desktop.waylandDisplay().empty());
    EXPECT_EQ(env("DBUS_SESSION_BUS_ADDRESS"), desktop.sessionBus());
    EXPECT_TRUE(std::regex_match(desktop.display(), std::regex(":[0-9]+")));
    EXPECT_EQ(desktop.x().screen(), (Rect{0, 0, 1280, 1024}));
    EXPECT_FALSE(desktop.x().longs(desktop.x().root(), "_NET_SUPPORTING_WM_CHECK").empty()) << "mutter manages no X windows";
    // Read while the shell is alive: once it has ended, its /proc entry is gone and its children
    // could no longer be found through it.
    const std::vector<pid_t> xwayland = childrenOf(desktop.pidOf("gnome-shell"));
    EXPECT_FALSE(xwayland.empty()) << "the shell started no Xwayland";
    // Unsafe mode on, the overview closed: what the harness set up before the shell started.
    EXPECT_EQ(desktop.shellEval("[global.context.unsafe_mode, Main.overview.visible]"),
              std::optional<std::string>("[true,false]"));
    EXPECT_EQ(desktop.shellEval("\"it's \\\\ \""), std::optional<std::string>(R"("it's \\ ")"))
        << "quoting of the result";
    // An expression that throws in the shell gives an empty optional and no text that could pass
    // for a result.
    EXPECT_FALSE(desktop.shellEval("no_such_name.at_all").has_value());

    {
        App app(desktop, probeWindow());
        EXPECT_TRUE(desktop.x().inClientList(app.window()));
        // The geometry is polled because the window manager may place the window after it is
        // mapped. While there is no geometry, the empty optional differs from the rectangle and
        // the wait goes on.
        EXPECT_TRUE(waitUntil([&] { return desktop.x().geometry(app.window()) == Rect{300, 400, 200, 100}; }))
            << (desktop.x().geometry(app.window()) ? "elsewhere" : "no window");
        // An empty optional asks waitForValue for another round, both when the shell gave no
        // answer and when the title is not there yet. The quotes belong to the searched text: in
        // the JSON list they mark a whole title, so a longer title containing this one does not
        // count.
        const auto listed = waitForValue<std::string>([&]() -> std::optional<std::string> {
            auto titles = desktop.shellEval("global.get_window_actors().map(a => a.meta_window.title)");
            if (!titles || titles->find("\"Velmora-probe\"") == std::string::npos) return std::nullopt;
            return titles;
        });
        EXPECT_TRUE(listed.has_value()) << "mutter does not list the window";
        EXPECT_TRUE(probeDrawn(desktop));
        const auto png = desktop.stateDir().parent_path() / ("gnome-shot-" + std::to_string(getpid()) + ".png");
        ASSERT_TRUE(desktop.saveScreenshot(png));
        const CommandResult pixel = runCommand({"convert", png.string(), "-crop", "1x1+400+450", "-depth", "8", "txt:-"});
        std::filesystem::remove(png);
        EXPECT_NE(pixel.out.find("#2E8B57"), std::string::npos) << pixel.out << pixel.err;
        // The same through a piece of the screen, and the desktop's own colour beside it.
        const Image piece = desktop.screenImage({290, 440, 20, 20});
        EXPECT_EQ(piece.at(15, 10), Rgb::fromHex(0x2E8B57));
        EXPECT_NE(piece.at(5, 10), Rgb::fromHex(0x2E8B57));

        // Minimised, the window stays mapped on mutter, but is no longer found as shown.
        ASSERT_TRUE(runCommand({"xdotool", "windowminimize", std::to_string(app.window())}).ok());
        // The minimising is only finished when the window manager has set this state; checking the
        // window earlier could still find it in its old one.
        EXPECT_TRUE(waitUntil([&] { return desktop.x().hasNetWmState(app.window(), "_NET_WM_STATE_HIDDEN"); }));
        EXPECT_TRUE(desktop.x().isViewable(app.window()));
        EXPECT_TRUE(app.waitForNoWindow()) << "a minimised window counts as shown";
        // Activating brings the window back from its minimised state. The id found afterwards must
        // be the same one, since the window was never closed.
        desktop.input().activate(app.window());
        EXPECT_EQ(app.waitForWindow(), std::optional<WindowId>(app.window())) << "restored, it is not found again";
    }

    const auto processes = desktop.processes();
    const auto state = desktop.stateDir();
    ASSERT_TRUE(desktop.stop());
    for (const auto& p : processes) EXPECT_FALSE(processRunning(p.pid)) << p.name << " is still running";
    // These ids were collected by hand above, so the loop over the desktop's own list does not
    // cover them.
    for (const pid_t p : xwayland) EXPECT_FALSE(processRunning(p)) << "Xwayland " << p << " is still running";
    EXPECT_FALSE(std::filesystem::exists(state));
    EXPECT_NE(env("WAYLAND_DISPLAY"), desktop.waylandDisplay());
    EXPECT_FALSE(desktop.shellEval("1").has_value()) << "the shell answers once stopped";
}

// With a tray, the AppIndicator extension hosts the notification area's watcher on the bus.
TEST(Desktop, GnomeWithTrayHostsAStatusNotifierWatcher)
{
    Desktop desktop({.kind = DesktopKind::Gnome});
    const CommandResult host = runCommand({"dbus-send", "--session", "--print-reply", "--dest=org.kde.StatusNotifierWatcher",
                                           "/StatusNotifierWatcher", "org.freedesktop.DBus.Properties.Get",
                                           "string:org.kde.StatusNotifierWatcher",
                                           "string:IsStatusNotifierHostRegistered"});
    EXPECT_NE(host.out.find("boolean true"), std::string::npos) << host.out << host.err;
    std::set<std::string> names;
    for (const auto& p : desktop.processes()) names.insert(p.name);
    // The same names as in the GNOME test without a tray: the extension runs inside gnome-shell
    // and adds no process. The entry "watcher" is there in both cases, so it says nothing about
    // the notification area.
    EXPECT_EQ(names, (std::set<std::string>{"dbus-daemon", "system-bus", "gnome-shell", "xdg-desktop-portal-gnome",
                                            "xdg-desktop-portal", "pipewire", "wireplumber", "xdg-permission-store", "watcher"}));
}

// Scale 2 as the monitor's own, and the X resources saying so to X clients.
TEST(Desktop, GnomeAt192DpiScalesTheMonitorByTwo)
{
    // 96 dpi is the usual scale of 1, so 192 dpi stands for 192 / 96 = 2.
    Desktop desktop({.kind = DesktopKind::Gnome, .tray = false, .screen = "2560x1600", .dpi = 192});
    // The X screen keeps the full device size; it must not shrink to the scaled 1280 x 800.
    EXPECT_EQ(desktop.x().screen(), (Rect{0, 0, 2560, 1600}));
    EXPECT_EQ(desktop.shellEval("global.display.get_monitor_scale(0)"), std::optional<std::string>("2"));
    const CommandResult xrdb = runCommand({"xrdb", "-query"});
    EXPECT_NE(xrdb.out.find("Xft.dpi:\t192"), std::string::npos) << xrdb.out;
    // A screenshot as large as the screen: device pixels, one for one with the X screen's.
    const auto png = desktop.stateDir() / "scaled.png";
    ASSERT_TRUE(desktop.saveScreenshot(png));
    const CommandResult size = runCommand({"identify", "-format", "%wx%h", png.string()});
    // The format string has no newline at its end, so the output can be compared exactly.
    EXPECT_EQ(size.out, "2560x1600") << size.err;
}

// 144 / 96 gives a scale of 1.5. The start has to fail with a message naming the option, and not
// come up with some other scale. The script is run directly because its exit code and error text
// are what is checked.
TEST(DesktopScript, GnomeRefusesAScaleItCannotSet)
{
    const CommandResult r =
        runCommand({"bash", Desktop::script().string(), "start", "--desktop", "gnome", "--no-tray", "--dpi", "144"}, 60s);
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.err.find("--dpi 144"), std::string::npos) << r.err;
}

TEST(Desktop, WithoutTrayStartsNoTrayHost)
{
    Desktop desktop({.tray = false});
    EXPECT_EQ(desktop.pidOf("trayer"), 0);
    // The window manager has to be there, so that the missing tray is not just the result of a
    // desktop that failed to start its parts.
    EXPECT_NE(desktop.pidOf("openbox"), 0);
    EXPECT_FALSE(desktop.x().trayOwner().has_value());
}

TEST(Desktop, WithoutWindowManagerStartsABareServer)
{
    Desktop desktop({.windowManager = false, .tray = false, .screen = "640x480"});
    std::set<std::string> names;
    for (const auto& p : desktop.processes()) names.insert(p.name);
    EXPECT_EQ(names, (std::set<std::string>{"Xvfb", "dbus-daemon", "watcher"}));
    EXPECT_EQ(desktop.x().screen(), (Rect{0, 0, 640, 480}));
    // No window manager has run on this server, so nobody has set the property on its root window.
    EXPECT_TRUE(desktop.x().longs(desktop.x().root(), "_NET_SUPPORTING_WM_CHECK").empty());
}

TEST(DesktopScript, TaskbarWithoutWindowManagerIsRefused)
{
    // A refusal has to be both a failing exit code and a message that names the reason; either one
    // alone could come from another failure.
    const CommandResult r =
        runCommand({"bash", Desktop::script().string(), "start", "--no-wm", "--taskbar"}, 60s);
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.err.find("--taskbar needs the window manager"), std::string::npos) << r.err;
}

TEST(Desktop, TwoDesktopsGetTheirOwnDisplays)
{
    Desktop first({.tray = false});
    Desktop second({.tray = false});
    EXPECT_NE(first.display(), second.display());
    EXPECT_NE(first.pidOf("Xvfb"), second.pidOf("Xvfb"));
    // Each connection reaches its own server: a window manager check window
    // id is only valid on the server that made it.
    const auto firstCheck = first.x().longs(first.x().root(), "_NET_SUPPORTING_WM_CHECK");
    const auto secondCheck = second.x().longs(second.x().root(), "_NET_SUPPORTING_WM_CHECK");
    ASSERT_FALSE(firstCheck.empty());
    ASSERT_FALSE(secondCheck.empty());
    // The desktop made last is stopped first. Its stop must leave the first server running and
    // hand DISPLAY back to the first desktop, whose value the second had replaced.
    second.stop();
    EXPECT_TRUE(processRunning(first.pidOf("Xvfb")));
    EXPECT_EQ(env("DISPLAY"), first.display());
}

TEST(Desktop, ScreenshotIsAPngOfTheScreen)
{
    Desktop desktop({.tray = false});
    // The picture lies in the state folder and so disappears with the desktop; the test has
    // nothing to remove.
    const auto file = desktop.stateDir() / "shot.png";
    ASSERT_TRUE(desktop.saveScreenshot(file));
    const auto bytes = readTextFile(file);
    ASSERT_TRUE(bytes.has_value());
    // These eight bytes open every PNG file. The length is given explicitly, and a shorter file
    // would yield a shorter piece and fail the comparison.
    EXPECT_EQ(bytes->substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
}

// The script on its own, as run.sh and measure.sh use it.
TEST(DesktopScript, RunReturnsTheCommandsExitCodeAndCleansUp)
{
    // The variables are expanded by the inner sh, inside the desktop, because runCommand uses no
    // shell. The 7 is only reached if xdpyinfo could connect, so this one status shows a working
    // display and an exit code passed through.
    const CommandResult r = runCommand({"bash", Desktop::script().string(), "run", "--no-tray", "--", "sh", "-c",
                                        "echo \"$DISPLAY $ZENTIK_DESKTOP_STATE\"; xdpyinfo >/dev/null && exit 7"});
    EXPECT_EQ(r.status, 7) << r.err;
    std::smatch m;
    // The first group is the display, the second the absolute path of the state folder, which is
    // needed to look for it after the run.
    ASSERT_TRUE(std::regex_search(r.out, m, std::regex("^(:[0-9]+) (/\\S+)\n"))) << r.out;
    EXPECT_FALSE(std::filesystem::exists(m[2].str())) << "state folder left behind";
}

TEST(DesktopScript, StopsByItselfWhenTheWatchedProcessEnds)
{
    // The log folder is separate from the desktop's state folder, which has to vanish during the
    // test.
    const auto log = makeTempFolder(std::filesystem::temp_directory_path(), "e2e-watch");
    // The sleep lasts far longer than the test needs, so the process ends when the test kills it
    // and not on its own.
    const pid_t watched = spawnProcess({"sleep", "600"}, environmentWith({}), log / "sleep.log");
    const CommandResult r =
        runCommand({"bash", Desktop::script().string(), "start", "--no-tray", "--watch", std::to_string(watched)});
    ASSERT_TRUE(r.ok()) << r.err;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.out, m, std::regex("ZENTIK_DESKTOP_STATE=(\\S+)"))) << r.out;
    const std::filesystem::path state = m[1].str();
    std::vector<pid_t> pids;
    {
        // Each record is a name, a process id and a third field. All three are read to stay in
        // step, though only the id is kept. An unreadable file gives no ids, and the count below
        // then stops the test.
        std::istringstream in(readTextFile(state / "pids").value_or(""));
        std::string name, ticks;
        pid_t pid;
        while (in >> name >> pid >> ticks) pids.push_back(pid);
    }
    ASSERT_EQ(pids.size(), 4u);  // Xvfb, dbus-daemon, openbox, watcher
    for (pid_t p : pids) EXPECT_TRUE(processRunning(p));

    kill(watched, SIGKILL);
    // The process is this test's own child and stays a zombie, with its id still in use, until it
    // is waited for. Without this line it could go on looking alive to whoever watches the id.
    waitpid(watched, nullptr, 0);
    EXPECT_TRUE(waitUntil([&] { return !std::filesystem::exists(state); }));
    // Each process gets its own wait, since the folder's disappearance alone does not prove that
    // the last of them has ended.
    for (pid_t p : pids) EXPECT_TRUE(waitUntil([&] { return !processRunning(p); })) << "pid " << p;
    std::filesystem::remove_all(log);
}

TEST(DesktopScript, StopRefusesAFolderItDidNotMake)
{
    const auto dir = makeTempFolder(std::filesystem::temp_directory_path(), "e2e-not-a-desktop");
    // The folder imitates a desktop's state folder with a record in the usual form. The id 1
    // belongs to the system's first process, which no desktop script has started.
    writeTextFile(dir / "pids", "Xvfb 1 0\n");
    const CommandResult r = runCommand({"bash", Desktop::script().string(), "stop", dir.string()});
    EXPECT_NE(r.status, 0);
    // Refusing also means leaving the folder as it was: the file must still be there after the
    // failed stop.
    EXPECT_TRUE(std::filesystem::exists(dir / "pids"));
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace zentik::e2e
