// The tray icon on a StatusNotifierItem host (KDE, GNOME's AppIndicator extension):
// a private D-Bus with a stand-in watcher makes Qt show the icon as an item, and the
// host's requests come with dbus-send. The host's ContextMenu request returns at once
// and the menu opens after it; Activate shows the hidden window, as a left click does.
#include "support/e2e.h"
#include "support/menu.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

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
        daemon.pid = spawnProcess({"dbus-daemon", "--session", "--nofork", "--address=" + bus}, environmentWith({}),
                                  dir / "dbus.log");
        ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists(dir / "bus"); })) << readAll(dir / "dbus.log");
        watcher.pid = spawnProcess({ZENTIK_E2E_SNI_WATCHER}, environmentWith({"DBUS_SESSION_BUS_ADDRESS=" + bus}),
                                   dir / "watcher.log");
        ASSERT_TRUE(waitUntil([&] { return readAll(dir / "watcher.log").find("ready\n") != std::string::npos; }))
            << readAll(dir / "watcher.log");
    }

    void TearDown() override
    {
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

    Desktop desktop{DesktopOptions{.tray = false}};
    std::filesystem::path dir;
    std::string bus;
    Spawned daemon, watcher;
};

TEST_F(SniTest, ContextMenuReturnsAtOnceThenTheMenuOpensAndActivateShowsTheWindow)
{
    AppOptions options;
    options.env = {"DBUS_SESSION_BUS_ADDRESS=" + bus};
    App app(desktop, options);
    const auto service = item();
    ASSERT_TRUE(service.has_value()) << "no item registered: " << readAll(dir / "watcher.log") << app.output();
    EXPECT_TRUE(openMenus(desktop.x(), app).empty());

    const CommandResult context = ask(*service, "ContextMenu");
    EXPECT_FALSE(context.timedOut) << "ContextMenu waits for the menu to close";
    EXPECT_TRUE(context.ok()) << context.err;
    const auto menu = waitForMenu(desktop.x(), app);
    ASSERT_TRUE(menu.has_value()) << "no menu opened";

    // Its first item, "最小化", hides the window.
    ASSERT_TRUE(chooseFirstItem(desktop, *menu));
    ASSERT_TRUE(app.waitForNoWindow()) << "the menu's item did not hide the window";

    // Activate, the host's left click, brings it back.
    const CommandResult activate = ask(*service, "Activate");
    EXPECT_TRUE(activate.ok()) << activate.err;
    const auto back = app.waitForWindow();
    ASSERT_TRUE(back.has_value()) << "Activate did not show the window";
    EXPECT_TRUE(desktop.x().isViewable(*back));
}

}  // namespace
}  // namespace zentik::e2e
