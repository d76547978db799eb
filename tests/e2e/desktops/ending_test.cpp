// Settings saved however the program ends on a real desktop: the quit button, SIGTERM,
// and the X server going away under it.
#include "desktops/on_desktop.h"

#include <signal.h>

#include <memory>

namespace zentik::e2e {
namespace {

using namespace spots;

using EndingOnDesktop = OnDesktop;

// A run's change: one step less red on the dial. Returns the file the program should leave.
std::string changeColour(App& app, XConnection& x, Input& input)
{
    const WindowId w = app.window();
    const auto g = x.geometry(w);
    if (!g) return "no window";
    const auto [ax, ay] = e2e::onScreen(*g, scbredDownArrow);
    input.clickAt(ax, ay);
    SettingsFile s;
    s.left = g->x, s.top = g->y;
    s.baniro[0] = 135;
    return s.text();
}

struct EndCase {
    const char* name;
    bool quitButton;  // else SIGTERM
};

TEST_F(EndingOnDesktop, TheQuitButtonAndSigtermSaveTheRunsChanges)
{
    for (const EndCase c : {EndCase{"quit button", true}, EndCase{"SIGTERM", false}}) {
        SCOPED_TRACE(c.name);
        SettingsFile s;
        s.left = 240, s.top = 260;
        App app(desktop(), s.options());
        ASSERT_TRUE(dialShows(app.window(), kDefaultDial));
        const std::string expected = changeColour(app, x(), input());
        ASSERT_TRUE(dialShows(app.window(), Rgb::fromHex(0x87CCFF)));
        if (c.quitButton) {
            ASSERT_TRUE(quit(app).has_value());
        } else {
            app.signal(SIGTERM);
            const auto status = app.waitForExit();
            ASSERT_TRUE(status.has_value()) << "SIGTERM did not end it";
            EXPECT_EQ(*status, (ExitStatus{.exited = true, .code = 0}));
        }
        EXPECT_EQ(app.settingsText(), expected);
    }
}

// The X server (or the compositor that runs it) dies: a desktop of this case's own.
TEST(EndingOnItsOwnDesktop, TheXServerGoneStillLeavesTheRunsChangesInTheFile)
{
    stopSharedDesktop();
    std::unique_ptr<Desktop> own;
    try {
        own = std::make_unique<Desktop>(rowOptions());
    } catch (const std::exception& e) {
        FAIL() << e.what();
    }
    SettingsFile s;
    s.left = 240, s.top = 260;
    App app(*own, s.options());
    const auto g = own->x().geometry(app.window());
    ASSERT_TRUE(g.has_value());
    const auto [ax, ay] = e2e::onScreen(*g, scbredDownArrow);
    own->input().clickAt(ax, ay);
    const auto [dx, dy] = e2e::onScreen(*g, Image1Dial);
    ASSERT_TRUE(waitUntil([&] { return own->screenImage({dx, dy, 1, 1}).at(0, 0) == Rgb::fromHex(0x87CCFF); }));
    // On Wayland, the compositor takes Xwayland with it.
    const char* serverName = "Xvfb";
    if (own->options().kind == DesktopKind::Kde) serverName = "kwin_wayland";
    if (own->options().kind == DesktopKind::Gnome) serverName = "gnome-shell";
    const pid_t server = own->pidOf(serverName);
    ASSERT_GT(server, 0);
    own->x().serverGoing();
    ASSERT_EQ(kill(server, SIGKILL), 0);
    const auto status = app.waitForExit();
    ASSERT_TRUE(status.has_value()) << "still running without a display";
    EXPECT_TRUE(status->exited) << *status;
    s.baniro[0] = 135;
    s.left = g->x, s.top = g->y;
    EXPECT_EQ(app.settingsText(), s.text());
}

}  // namespace
}  // namespace zentik::e2e
