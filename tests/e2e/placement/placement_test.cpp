// The program follows where the window manager puts its window. Xfwm4 places a
// window asked for at the top edge below a panel there (a full-width trayer with a
// strut); the program then opens the clock's menu at the pointer, drags from where
// the window really stands, and saves the real place when it quits.
#include "support/click.h"
#include "support/e2e.h"
#include "support/menu.h"
#include "support/spots.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <sstream>
#include <string>
#include <vector>

namespace zentik::e2e {
namespace {

using namespace spots;

constexpr int kPanelHeight = 31;

std::string shown(const std::optional<Rect>& r)
{
    if (!r) return "no window";
    std::ostringstream s;
    s << *r;
    return s.str();
}

class PlacementTest : public ::testing::Test {
protected:
    XConnection& x() { return desktop.x(); }
    Input& input() { return desktop.input(); }

    void SetUp() override
    {
        const auto env = environmentWith({});
        // Xfwm4 on a session bus of its own, which starts no settings service: xfwm4 keeps
        // its defaults, and nothing outlives the bus.
        started.push_back(spawnProcess({"dbus-run-session", "--config-file=" ZENTIK_PRIVATE_BUS_CONFIG, "--",
                                        "xfwm4", "--compositor=off", "--sm-client-disable"},
                                       env, desktop.stateDir() / "xfwm4.log"));
        ASSERT_TRUE(waitUntil([&] { return x().selectionOwner("WM_S0").has_value(); })) << "xfwm4 did not start";
        started.push_back(spawnProcess({"trayer", "--edge", "top", "--align", "left", "--widthtype", "percent",
                                        "--width", "100", "--height", std::to_string(kPanelHeight),
                                        "--SetDockType", "true", "--SetPartialStrut", "true", "--transparent",
                                        "false", "--tint", "0x808080"},
                                       env, desktop.stateDir() / "trayer.log"));
        ASSERT_TRUE(waitUntil([&] {
            const auto area = x().longs(x().root(), "_NET_WORKAREA");
            return area.size() >= 4 && area[1] == kPanelHeight;
        })) << "the panel's strut did not reach the work area";
    }

    void TearDown() override
    {
        for (pid_t pid : started) ::kill(-pid, SIGTERM);
        for (pid_t pid : started) ::waitpid(pid, nullptr, 0);
    }

    Desktop desktop{DesktopOptions{.windowManager = false, .tray = false}};
    std::vector<pid_t> started;
};

TEST_F(PlacementTest, AWindowPlacedBelowATopPanelOpensItsMenuAtThePointerAndSavesWhereItStands)
{
    AppOptions o;
    o.settings = "[mainform]\ntop=0\nleft=0\n";
    App app(desktop, o);
    const WindowId w = app.window();
    const Rect placed{0, kPanelHeight, 370, 153};
    ASSERT_TRUE(waitUntil([&] { return x().geometry(w) == placed; }))
        << "the window manager placed it at " << shown(x().geometry(w));

    // The menu opens a frame's width above and left of the pointer, as everywhere.
    const auto [px, py] = onScreen(placed, Image1Point);
    input().clickAt(px, py, 3);
    const auto menu = waitForMenu(x(), app);
    ASSERT_TRUE(menu.has_value()) << "no menu appeared";
    const auto at = x().geometry(*menu);
    ASSERT_TRUE(at.has_value());
    EXPECT_EQ(at->x, px - kFrame);
    EXPECT_EQ(at->y, py - kFrame) << "the menu opened " << py - kFrame - at->y << " px above the pointer";
    input().key("Escape");
    ASSERT_TRUE(waitUntil([&] { return openMenus(x(), app).empty(); }));

    // The quit button saves the place the window stands at.
    clickWindow(desktop, w, centre(BitBtn3));
    ASSERT_TRUE(app.waitForExit().has_value()) << "the quit button did not end the program";
    const std::string saved = app.settingsText().value_or("");
    EXPECT_NE(saved.find("top=" + std::to_string(kPanelHeight) + "\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("left=0\n"), std::string::npos) << saved;
}

}  // namespace
}  // namespace zentik::e2e
