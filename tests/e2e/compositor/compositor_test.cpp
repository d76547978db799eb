// The round layout is a circle on a compositing desktop (xfwm4 with its compositor on)
// after any number of switches between the layouts: round a screenshot of the screen,
// as the compositor shows it, has the desktop behind in the corners of the 107 x 107
// square, and nothing of the wide layout along its edges.
#include "support/e2e.h"
#include "support/spots.h"

#include <QRegion>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <sstream>
#include <string>
#include <vector>

namespace zentik::e2e {
namespace {

using namespace spots;

constexpr Rect kWide{100, 100, 370, 153};
constexpr Rect kRound{100, 100, 107, 107};

std::string shown(const std::optional<Rect>& r)
{
    if (!r) return "no window";
    std::ostringstream s;
    s << *r;
    return s.str();
}

class CompositorTest : public ::testing::Test {
protected:
    XConnection& x() { return desktop.x(); }
    Input& input() { return desktop.input(); }

    void SetUp() override
    {
        // Xfwm4 on a session bus of its own, which starts no settings service: xfwm4 keeps
        // its defaults, and nothing outlives the bus.
        wm = spawnProcess({"dbus-run-session", "--config-file=" ZENTIK_PRIVATE_BUS_CONFIG, "--", "xfwm4",
                           "--compositor=on", "--sm-client-disable"},
                          environmentWith({}), desktop.stateDir() / "xfwm4.log");
        ASSERT_TRUE(waitUntil([&] { return x().selectionOwner("WM_S0").has_value(); })) << "xfwm4 did not start";
        ASSERT_TRUE(waitUntil([&] { return x().selectionOwner("_NET_WM_CM_S0").has_value(); }))
            << "xfwm4's compositor is not on";
    }

    void TearDown() override
    {
        if (wm > 0) {
            ::kill(-wm, SIGTERM);
            ::waitpid(wm, nullptr, 0);
        }
    }

    // Pixels of the round window's square that differ from the desktop behind it,
    // outside the designed circle (false) or inside it (true).
    int unlikeTheDesktop(const Image& behind, bool inside)
    {
        const QRegion circle(QRect(5, 5, 100, 100), QRegion::Ellipse);
        const Image seen = x().grab(kRound);
        int unlike = 0;
        for (int y = 0; y < kRound.height; ++y)
            for (int x = 0; x < kRound.width; ++x)
                if (circle.contains(QPoint(x, y)) == inside && seen.at(x, y) != behind.at(x, y)) ++unlike;
        return unlike;
    }

    void doubleClickTheClock()
    {
        const auto [cx, cy] = onScreen(kWide, Image1Point);
        input().moveMouse(cx, cy);
        input().doubleClick();
    }

    Desktop desktop{DesktopOptions{.windowManager = false, .tray = false}};
    pid_t wm = 0;
};

TEST_F(CompositorTest, TheRoundLayoutShowsTheDesktopRoundTheCircleAfterEverySwitch)
{
    const Image behind = x().grab(kRound);
    AppOptions o;
    o.settings = "[mainform]\ntop=100\nleft=100\n[formmein]\nwaid=1\n";
    App app(desktop, o);
    const WindowId w = app.window();
    ASSERT_TRUE(waitUntil([&] { return x().geometry(w) == kWide; })) << shown(x().geometry(w));

    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE("switch to the round layout number " + std::to_string(round));
        doubleClickTheClock();
        ASSERT_TRUE(waitUntil([&] { return x().geometry(w) == kRound; })) << shown(x().geometry(w));
        int unlike = 0;
        EXPECT_TRUE(waitUntil([&] { return (unlike = unlikeTheDesktop(behind, false)) == 0; }))
            << unlike << " pixels round the circle do not show the desktop";
        // The circle itself shows the clock (its 7,860 pixels), not the desktop.
        EXPECT_GT(unlikeTheDesktop(behind, true), 7000);
        if (HasFailure()) desktop.saveTestScreenshot("round" + std::to_string(round));

        doubleClickTheClock();
        ASSERT_TRUE(waitUntil([&] { return x().geometry(w) == kWide; })) << shown(x().geometry(w));
    }
}

}  // namespace
}  // namespace zentik::e2e
