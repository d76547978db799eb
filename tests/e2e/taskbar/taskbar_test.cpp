// The program never shows on a taskbar or in the task switcher: after each step of
// a walk through its states (start with either stacking, the stay-on-top box on
// and off, hidden with "最小化" and shown from the tray, the round layout and
// back, the About window opened and closed) its one X window still carries
// SKIP_TASKBAR and SKIP_PAGER, keeps its id, and a tint2 taskbar lists nothing of it.
#include "support/click.h"
#include "support/e2e.h"
#include "support/menu.h"
#include "support/spots.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace zentik::e2e {
namespace {

using namespace spots;

constexpr Rgb kTaskButton = Rgb::fromHex(0xFF00FF);    // tint2's task buttons on this desktop

std::string settings(int stay)
{
    return "[mainform]\ntop=100\nleft=200\n[formmein]\nstay=" + std::to_string(stay) + "\nwaid=1\n";
}

class TaskbarTest : public ::testing::TestWithParam<int> {
protected:
    XConnection& x() { return desktop.x(); }
    Input& input() { return desktop.input(); }

    void clickWindow(WindowId w, Spot s, int button = 1) { e2e::clickWindow(desktop, w, s, button); }

    // Task buttons on tint2's panel (each is a block of magenta).
    int taskbarPixels()
    {
        const auto panels = desktop.searchVisible("^tint2$");
        if (panels.empty()) return -1;
        const auto g = x().geometry(panels.front());
        if (!g) return -1;
        return x().grab(*g).count(kTaskButton);
    }

    // What every step must leave: the window found at start, still the only one,
    // off the taskbar and the pager, and tint2 showing no button for it.
    void expectOffTheTaskbar(App& app, const std::string& step)
    {
        SCOPED_TRACE(step);
        const WindowId w = app.window();
        const auto found = app.waitForWindow();
        ASSERT_TRUE(found.has_value()) << "no window";
        EXPECT_EQ(app.findWindows(), std::vector<WindowId>{w}) << "the window was made anew";
        EXPECT_TRUE(waitUntil([&] { return x().skipsTaskbar(w) && x().skipsPager(w); }))
            << "_NET_WM_STATE lacks SKIP_TASKBAR or SKIP_PAGER";
        EXPECT_EQ(taskbarPixels(), 0) << "the taskbar lists the program";
    }

    Desktop desktop{DesktopOptions{.tray = true, .taskbar = true}};
};

TEST_P(TaskbarTest, NoStepPutsTheProgramOnTheTaskbarOrMakesItsWindowAnew)
{
    const int stay = GetParam();
    AppOptions options;
    options.settings = settings(stay);
    App app(desktop, options);
    const WindowId w = app.window();
    expectOffTheTaskbar(app, "start");
    EXPECT_EQ(x().isAbove(w), stay == 1);

    struct Step {
        std::string name;
        std::function<void()> act;
    };
    const auto stayBox = [&](bool above) {
        clickWindow(w, centre(CheckBox1));
        EXPECT_TRUE(waitUntil([&] { return x().isAbove(w) == above; }));
    };
    const auto hideAndShowFromTheTray = [&] {
        const auto menu = openClockMenu(desktop, app);
        ASSERT_TRUE(menu.has_value()) << "no menu";
        ASSERT_TRUE(chooseFirstItem(desktop, *menu));
        ASSERT_TRUE(app.waitForNoWindow());
        EXPECT_EQ(taskbarPixels(), 0) << "listed while hidden";
        const auto icons = x().trayIcons();
        ASSERT_EQ(icons.size(), 1u);
        const auto icon = x().geometry(icons.front());
        ASSERT_TRUE(icon.has_value());
        input().clickAt(icon->centreX(), icon->centreY());
    };
    const auto layout = [&](int width) {
        const auto g = x().geometry(w);
        ASSERT_TRUE(g.has_value());
        const auto [cx, cy] = onScreen(*g, Image1Point);
        input().moveMouse(cx, cy);
        input().doubleClick();
        EXPECT_TRUE(waitUntil([&] { return x().geometry(w).value_or(Rect{}).width == width; }));
    };
    const auto about = [&] {
        clickWindow(w, centre(BitBtn1));
        const auto box = waitForValue<WindowId>([&]() -> std::optional<WindowId> {
            for (WindowId c : x().clientList())
                if (c != w && x().pid(c) == app.pid() && x().isViewable(c)) return c;
            return std::nullopt;
        });
        ASSERT_TRUE(box.has_value()) << "no About window";
        EXPECT_TRUE(waitUntil([&] { return x().skipsTaskbar(*box); })) << "the About window is on the taskbar";
        input().activate(*box);
        input().key("Escape");
        EXPECT_TRUE(waitUntil([&] { return !x().isViewable(*box); })) << "the About window stayed";
    };
    const Step steps[] = {
        {"check box on", [&] { stayBox(stay != 1); }},
        {"check box off", [&] { stayBox(stay == 1); }},
        {"check box on again", [&] { stayBox(stay != 1); }},
        {"最小化 and a tray click", hideAndShowFromTheTray},
        {"round layout", [&] { layout(107); }},
        {"wide layout", [&] { layout(370); }},
        {"最小化 and a tray click again", hideAndShowFromTheTray},
        {"About opened and closed", about},
    };
    for (const Step& step : steps) {
        step.act();
        expectOffTheTaskbar(app, step.name);
        if (HasFatalFailure()) return;
    }

    // The taskbar does list an ordinary window: the check above can see one.
    AppOptions probe;
    probe.binary = ZENTIK_E2E_PROBE;
    probe.exeName = "velmora-probe";
    probe.windowName = "Velmora-probe";
    probe.args = {"--place", "200", "100", "600", "300"};
    App other(desktop, probe);
    EXPECT_TRUE(waitUntil([&] { return taskbarPixels() > 0; })) << "tint2 lists no window at all";
}

INSTANTIATE_TEST_SUITE_P(Stay, TaskbarTest, ::testing::Values(0, 1),
                         [](const auto& info) { return "stay" + std::to_string(info.param); });

}  // namespace
}  // namespace zentik::e2e
