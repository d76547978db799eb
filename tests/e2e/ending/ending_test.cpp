// Every way the real program ends: the signals a session or a terminal sends, the
// display going away under it, the error box's quit-without-saving choice, and a
// minimise on a desktop without a notification area.
#include "support/click.h"
#include "support/e2e.h"
#include "support/menu.h"
#include "support/spots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <signal.h>
#include <sys/stat.h>

#include <string>

namespace zentik::e2e {
namespace {

using namespace spots;

// The file a save writes with the dial's red at `red`, the window at left, top.
std::string savedFile(int red, int top, int left)
{
    return "[baniro]\nred=" + std::to_string(red) + "\ngreen=204\nblue=255\n[mojiro]\nred=17\ngreen=153\nblue=17\n"
           + "[mainform]\ntop=" + std::to_string(top) + "\nleft=" + std::to_string(left)
           + "\n[formmein]\nstay=0\nwaid=1\n";
}

const std::string kStartFile = savedFile(136, 40, 60);

AppOptions startingAt40x60()
{
    AppOptions o;
    o.settings = kStartFile;
    return o;
}

class EndingTest : public ::testing::Test {
protected:
    explicit EndingTest(DesktopOptions options = {}) : desktop(options) {}

    XConnection& x() { return desktop.x(); }
    Input& input() { return desktop.input(); }

    void clickWindow(WindowId w, Spot s, int button = 1) { e2e::clickWindow(desktop, w, s, button); }

    // One step down on the red bar (the dial's red 136 becomes 135, shown at the next
    // tick), then a drag by the bare background. Returns where the window came to rest.
    Rect changeColourAndPlace(WindowId w)
    {
        clickWindow(w, scbredDownArrow);
        const auto g = x().geometry(w);
        if (!g) throw std::runtime_error("the window is gone");
        const auto [dialX, dialY] = onScreen(*g, Image1Dial);
        EXPECT_TRUE(waitUntil([&] { return x().pixel(dialX, dialY) == Rgb::fromHex(0x87CCFF); }))
            << "the bar did not change the dial";
        const auto [bareX, bareY] = onScreen(*g, Background);
        input().drag(bareX, bareY, bareX + 150, bareY + 110);
        // At rest: moved, and the same on two looks a moment apart.
        std::optional<Rect> last;
        EXPECT_TRUE(waitUntil(
            [&] {
                const auto now = x().geometry(w);
                const bool still = now && last && *now == *last && now->y != g->y;
                last = now;
                return still;
            },
            kWaitTimeout, 150ms))
            << "the window did not move";
        return last.value_or(*g);
    }

    Desktop desktop;
};

class SignalEndingTest : public EndingTest, public ::testing::WithParamInterface<int> {};

TEST_P(SignalEndingTest, SavesTheRunsChangesAndEndsNormally)
{
    App app(desktop, startingAt40x60());
    const Rect place = changeColourAndPlace(app.window());
    ASSERT_EQ(app.settingsText(), kStartFile) << "saved before the signal";

    app.signal(GetParam());
    const auto status = app.waitForExit();
    ASSERT_TRUE(status.has_value()) << "still running after signal " << GetParam();
    EXPECT_EQ(*status, (ExitStatus{.exited = true, .code = 0}));
    EXPECT_EQ(app.settingsText(), savedFile(135, place.y, place.x));
    EXPECT_TRUE(x().trayIcons().empty()) << "the tray icon was left behind";
}

INSTANTIATE_TEST_SUITE_P(TermIntHup, SignalEndingTest, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

TEST_F(EndingTest, ASignalWithTheFileReadOnlyReportsItAndStillEnds)
{
    App app(desktop, startingAt40x60());
    ASSERT_EQ(chmod(app.settingsPath().c_str(), 0444), 0);
    app.signal(SIGTERM);
    const auto status = app.waitForExit();
    ASSERT_TRUE(status.has_value()) << "a refused save kept it running";
    EXPECT_EQ(*status, (ExitStatus{.exited = true, .code = 0}));
    EXPECT_NE(app.output().find("に書き込めません"), std::string::npos) << app.output();
    EXPECT_EQ(app.settingsText(), kStartFile);
}

TEST_F(EndingTest, TheDisplayGoneUnderTheProgramStillLeavesTheRunsChangesInTheFile)
{
    App app(desktop, startingAt40x60());
    const Rect place = changeColourAndPlace(app.window());
    const pid_t server = desktop.pidOf("Xvfb");
    ASSERT_GT(server, 0);
    x().serverGoing();
    ASSERT_EQ(kill(server, SIGKILL), 0);
    const auto status = app.waitForExit();
    ASSERT_TRUE(status.has_value()) << "still running without a display";
    EXPECT_TRUE(status->exited) << *status;
    EXPECT_EQ(app.settingsText(), savedFile(135, place.y, place.x));
}

TEST_F(EndingTest, TheErrorBoxCanQuitWithoutSavingAndLeavesTheFileAsItWas)
{
    App app(desktop, startingAt40x60());
    const WindowId w = app.window();
    const std::string before = "; mine\n" + kStartFile;
    writeTextFile(app.settingsPath(), before);
    ASSERT_EQ(chmod(app.settingsPath().c_str(), 0444), 0);
    clickWindow(w, scbredDownArrow); // a change that will not be saved

    clickWindow(w, centre(BitBtn3));
    const auto box = waitForValue<WindowId>([&]() -> std::optional<WindowId> {
        for (WindowId other : app.findWindows())
            if (other != w && x().inClientList(other)) return other;
        return std::nullopt;
    });
    ASSERT_TRUE(box.has_value()) << "no error box appeared";
    EXPECT_TRUE(app.running());
    // OK has the focus; the box's other button is one Tab away.
    input().activate(*box);
    input().key("Tab");
    input().key("space");
    const auto status = app.waitForExit();
    ASSERT_TRUE(status.has_value()) << "the choice did not end the program";
    EXPECT_EQ(*status, (ExitStatus{.exited = true, .code = 0}));
    EXPECT_EQ(app.settingsText(), before);
    EXPECT_TRUE(x().trayIcons().empty()) << "the tray icon was left behind";
}

class NoTrayTest : public EndingTest {
protected:
    NoTrayTest() : EndingTest(DesktopOptions{.tray = false}) {}

    std::string typesOf(WindowId w)
    {
        std::string all;
        for (const std::string& type : x().windowTypes(w)) all += type + " ";
        return all;
    }

    // A normal window and nothing a window manager would read first instead.
    bool isOrdinary(WindowId w)
    {
        const auto types = x().windowTypes(w);
        for (const std::string& type : types)
            if (type.starts_with("_NET_WM_WINDOW_TYPE_") && type != "_NET_WM_WINDOW_TYPE_NORMAL") return false;
        return std::find(types.begin(), types.end(), "_NET_WM_WINDOW_TYPE_NORMAL") != types.end();
    }
};

TEST_F(NoTrayTest, MinimiseLeavesAWindowTheWindowManagerListsAndGivesBack)
{
    App app(desktop, startingAt40x60());
    const WindowId w = app.window();
    ASSERT_FALSE(x().trayOwner().has_value());
    ASSERT_TRUE(waitUntil([&] { return x().skipsTaskbar(w); }));

    const auto menu = openClockMenu(desktop, app);
    ASSERT_TRUE(menu.has_value()) << "no menu";
    ASSERT_TRUE(chooseFirstItem(desktop, *menu));

    // Minimised, yet listed: in the window manager's list, on taskbars, hidden from view.
    EXPECT_TRUE(waitUntil([&] { return !x().isViewable(w); })) << "not minimised";
    EXPECT_TRUE(x().inClientList(w));
    EXPECT_TRUE(waitUntil([&] { return !x().skipsTaskbar(w) && x().hasNetWmState(w, "_NET_WM_STATE_HIDDEN"); }));
    EXPECT_TRUE(app.running());
    // An ordinary top-level while it is minimised: some window managers neither minimise
    // nor list a utility window, nor one transient for its program.
    EXPECT_TRUE(isOrdinary(w)) << typesOf(w);
    EXPECT_TRUE(x().longs(w, "WM_TRANSIENT_FOR").empty());
    EXPECT_FALSE(x().skipsPager(w));

    // Activated from the list: back in view, with its usual type and states.
    input().xdotool({"windowactivate", std::to_string(w)});
    EXPECT_TRUE(waitUntil([&] { return x().isViewable(w); })) << "not given back";
    EXPECT_TRUE(waitUntil([&] { return x().skipsTaskbar(w) && x().skipsPager(w); }));
    EXPECT_TRUE(waitUntil([&] { return typesOf(w).starts_with("_NET_WM_WINDOW_TYPE_UTILITY "); })) << typesOf(w);
    EXPECT_TRUE(waitUntil([&] { return x().geometry(w) == Rect{60, 40, 370, 153}; })) << *x().geometry(w);
    EXPECT_EQ(app.findWindows(), std::vector<WindowId>{w}) << "the window was made anew";

    // And again: every minimise without a tray host works the same.
    const auto again = openClockMenu(desktop, app);
    ASSERT_TRUE(again.has_value()) << "no menu the second time";
    ASSERT_TRUE(chooseFirstItem(desktop, *again));
    EXPECT_TRUE(waitUntil([&] { return !x().isViewable(w) && !x().skipsTaskbar(w); }));
    EXPECT_TRUE(isOrdinary(w)) << typesOf(w);
}

}  // namespace
}  // namespace zentik::e2e
