// The tray icon on a StatusNotifierItem host (KDE, GNOME's AppIndicator extension):
// a private D-Bus with a stand-in watcher and host makes Qt show the icon as an item, and the
// host's requests come with dbus-send. The host's ContextMenu request returns at once
// and the menu opens after it; Activate shows the hidden window, as a left click does.
#include "support/e2e.h"
#include "support/menu.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace zentik::e2e {
namespace {

std::string readAll(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A process of the test's own, ended with its group when the test ends.
struct Spawned {
    pid_t pid = 0;
    ~Spawned()
    {
        if (pid > 0) ::kill(-pid, SIGTERM);
    }
};

class SniTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/zentik-sni.XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
        bus = "unix:path=" + (dir / "bus").string();
        daemon.pid = spawnProcess({"dbus-daemon", "--config-file=" ZENTIK_PRIVATE_BUS_CONFIG, "--nofork",
                                   "--address=" + bus},
                                  environmentWith({}), dir / "dbus.log");
        ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists(dir / "bus"); })) << readAll(dir / "dbus.log");
        watcher.pid = spawnProcess({ZENTIK_E2E_SNI_WATCHER}, environmentWith({"DBUS_SESSION_BUS_ADDRESS=" + bus}),
                                   dir / "watcher.log");
        ASSERT_TRUE(waitUntil([&] { return readAll(dir / "watcher.log").find("ready\n") != std::string::npos; }))
            << readAll(dir / "watcher.log");
    }

    void TearDown() override
    {
        app_.reset();
        host.~Spawned();
        host.pid = 0;
        watcher.~Spawned();
        watcher.pid = 0;
        daemon.~Spawned();
        daemon.pid = 0;
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    // The item's bus name, once the program has registered it with the watcher.
    std::optional<std::string> item()
    {
        return waitForValue<std::string>([&]() -> std::optional<std::string> {
            const std::string log = readAll(dir / "watcher.log");
            const auto at = log.find("item ");
            if (at == std::string::npos) return std::nullopt;
            const auto end = log.find('\n', at);
            if (end == std::string::npos) return std::nullopt;
            return log.substr(at + 5, end - at - 5);
        });
    }

    // A request of the host to the item, as dbus-send makes it; fails when it
    // has not returned within two seconds.
    CommandResult ask(const std::string& service, const std::string& method)
    {
        return runCommand({"env", "DBUS_SESSION_BUS_ADDRESS=" + bus, "dbus-send", "--session", "--print-reply",
                           "--dest=" + service, "/StatusNotifierItem", "org.kde.StatusNotifierItem." + method,
                           "int32:400", "int32:300"},
                          2s);
    }

    // Any call on the item's bus name, as dbus-send makes it, with its reply printed.
    CommandResult call(const std::string& service, const std::string& path, const std::string& method,
                       const std::vector<std::string>& args = {})
    {
        std::vector<std::string> argv{"env", "DBUS_SESSION_BUS_ADDRESS=" + bus, "dbus-send", "--session",
                                      "--print-reply", "--dest=" + service, path, method};
        argv.insert(argv.end(), args.begin(), args.end());
        return runCommand(argv, 2s);
    }

    // The object path of the item's exported menu (its Menu property).
    std::string menuPath(const std::string& service)
    {
        const CommandResult r = call(service, "/StatusNotifierItem", "org.freedesktop.DBus.Properties.Get",
                                     {"string:org.kde.StatusNotifierItem", "string:Menu"});
        const auto at = r.out.find("object path \"");
        if (at == std::string::npos) return {};
        const auto from = at + 13;
        return r.out.substr(from, r.out.find('"', from) - from);
    }

    // The exported menu's top-level items: id and label, in order, as a host reads them.
    std::vector<std::pair<int, std::string>> menuItems(const std::string& service, const std::string& path)
    {
        const CommandResult r =
            call(service, path, "com.canonical.dbusmenu.GetLayout", {"int32:0", "int32:1", "array:string:"});
        std::vector<std::pair<int, std::string>> items;
        // Each child is "struct { int32 ID array [ dict entry( string "label" variant string "…" ) … ] … }".
        std::size_t at = r.out.find("array [", r.out.find("int32 0"));
        while ((at = r.out.find("struct {", at)) != std::string::npos) {
            const auto idAt = r.out.find("int32 ", at) + 6;
            const int id = std::stoi(r.out.substr(idAt));
            const auto next = r.out.find("struct {", idAt);
            const auto labelAt = r.out.find("string \"label\"", idAt);
            std::string label;
            if (labelAt != std::string::npos && labelAt < next) {
                const auto from = r.out.find("variant", labelAt);
                const auto open = r.out.find('"', from) + 1;
                label = r.out.substr(open, r.out.find('"', open) - open);
            }
            items.emplace_back(id, label);
            at = idAt;
        }
        return items;
    }

    // A host that shows the item, as a desktop's panel does (it reads the item's looks);
    // it stays until `host` is ended.
    void showIcon(const std::string& service)
    {
        host.pid = spawnProcess({ZENTIK_E2E_SNI_WATCHER, "host", service},
                                environmentWith({"DBUS_SESSION_BUS_ADDRESS=" + bus}), dir / "host.log");
        ASSERT_TRUE(waitUntil([&] { return readAll(dir / "host.log").find("shown\n") != std::string::npos; }))
            << readAll(dir / "host.log");
    }

    // The program on the private bus, its item registered and shown by a host.
    void startShown()
    {
        AppOptions options;
        options.env = {"DBUS_SESSION_BUS_ADDRESS=" + bus};
        app_ = std::make_unique<App>(desktop, options);
        const auto registered = item();
        ASSERT_TRUE(registered.has_value())
            << "no item registered: " << readAll(dir / "watcher.log") << app_->output();
        service_ = *registered;
        ASSERT_NO_FATAL_FAILURE(showIcon(service_));
    }

    Desktop desktop{DesktopOptions{.tray = false}};
    std::filesystem::path dir;
    std::string bus;
    Spawned daemon, watcher, host;
    std::unique_ptr<App> app_;
    std::string service_;
};

TEST_F(SniTest, ContextMenuReturnsAtOnceThenTheMenuOpensAndActivateShowsTheWindow)
{
    ASSERT_NO_FATAL_FAILURE(startShown());
    App& app = *app_;
    EXPECT_TRUE(openMenus(desktop.x(), app).empty());

    const CommandResult context = ask(service_, "ContextMenu");
    EXPECT_FALSE(context.timedOut) << "ContextMenu waits for the menu to close";
    EXPECT_TRUE(context.ok()) << context.err;
    const auto menu = waitForMenu(desktop.x(), app);
    ASSERT_TRUE(menu.has_value()) << "no menu opened";

    // Its first item, "最小化", hides the window.
    ASSERT_TRUE(chooseFirstItem(desktop, *menu));
    ASSERT_TRUE(app.waitForNoWindow()) << "the menu's item did not hide the window";

    // Activate, the host's left click, brings it back.
    const CommandResult activate = ask(service_, "Activate");
    EXPECT_TRUE(activate.ok()) << activate.err;
    const auto back = app.waitForWindow();
    ASSERT_TRUE(back.has_value()) << "Activate did not show the window";
    EXPECT_TRUE(desktop.x().isViewable(*back));
}

TEST_F(SniTest, TheClocksMenuIsExportedOverDBusAndItsMinimiseItemWorksFromTheHost)
{
    ASSERT_NO_FATAL_FAILURE(startShown());
    App& app = *app_;

    // Hosts that draw menus themselves read it from the item's Menu path.
    std::string path;
    ASSERT_TRUE(waitUntil([&] { return (path = menuPath(service_)) != "" && path != "/NO_DBUSMENU"; }))
        << "the item exports no menu: \"" << path << "\"";
    std::vector<std::pair<int, std::string>> items;
    ASSERT_TRUE(waitUntil([&] { return (items = menuItems(service_, path)).size() >= 4; }))
        << call(service_, path, "com.canonical.dbusmenu.GetLayout", {"int32:0", "int32:1", "array:string:"}).out;
    EXPECT_EQ(items.front().second, "最小化");
    const bool copyMenu = std::any_of(items.begin(), items.end(), [](const auto& i) { return i.second == "コピー"; });
    EXPECT_TRUE(copyMenu) << "no copy submenu among the items";
    // Nothing of it opens on the program's own screen.
    EXPECT_TRUE(openMenus(desktop.x(), app).empty());

    // The host's click on "最小化" hides the window.
    const CommandResult clicked = call(service_, path, "com.canonical.dbusmenu.Event",
                                       {"int32:" + std::to_string(items.front().first), "string:clicked",
                                        "variant:int32:0", "uint32:0"});
    EXPECT_TRUE(clicked.ok()) << clicked.err;
    EXPECT_TRUE(app.waitForNoWindow()) << "the host's click on 最小化 did not hide the window";
    EXPECT_TRUE(app.running());
}

TEST_F(SniTest, ContextMenuOpensTheProgramsMenuAtTheHostsPoint)
{
    ASSERT_NO_FATAL_FAILURE(startShown());
    App& app = *app_;
    desktop.input().moveMouse(20, 900);  // far from the point the host names

    const CommandResult context = ask(service_, "ContextMenu");  // at 400, 300
    ASSERT_TRUE(context.ok()) << context.err;
    const auto menu = waitForMenu(desktop.x(), app);
    ASSERT_TRUE(menu.has_value()) << "no menu opened";
    const auto place = desktop.x().geometry(*menu);
    ASSERT_TRUE(place.has_value());
    EXPECT_EQ(place->x, 400) << *place;
    EXPECT_EQ(place->y, 300) << *place;
    desktop.input().key("Escape");
}

// KDE's watcher goes on saying a host is registered after Plasma's panel, the host, has
// ended: the window hidden in the icon must come back all the same.
TEST_F(SniTest, WhenTheHostShowingTheIconEndsTheHiddenWindowComesBack)
{
    ASSERT_NO_FATAL_FAILURE(startShown());
    App& app = *app_;

    const auto menu = openClockMenu(desktop, app);
    ASSERT_TRUE(menu.has_value()) << "no menu on the clock";
    ASSERT_TRUE(chooseFirstItem(desktop, *menu));
    ASSERT_TRUE(app.waitForNoWindow()) << "最小化 left the window shown";
    // Hidden in the icon, not minimised as a listed window: the host shows the icon.
    for (WindowId w : desktop.x().clientList())
        EXPECT_NE(desktop.x().pid(w), app.pid()) << "a window of the program stays listed";

    ASSERT_EQ(::kill(-host.pid, SIGTERM), 0);
    host.pid = 0;
    const auto back = app.waitForWindow();
    ASSERT_TRUE(back.has_value()) << "the window stays hidden in an icon no host shows";
    EXPECT_TRUE(desktop.x().isViewable(*back));
}

}  // namespace
}  // namespace zentik::e2e
