// The picker's helpers on a real desktop: the magnifier beside the pointer, the
// arrow keys moving the pointer, the コピー submenu's formats on both selections,
// and the options in the clock's menu kept across a restart.
#include "main_window.h"

#include "../about/clipboard.h"

#include <gtest/gtest.h>

namespace zentik::e2e::picker {
namespace {

constexpr int kMagnifierCell = 8;
// Qt adds the program's name to the title.
const std::string kMagnifierName = "^拡大鏡";

const std::string kClassicDefaults =
    "[baniro]\nred=136\ngreen=204\nblue=255\n"
    "[mojiro]\nred=17\ngreen=153\nblue=17\n"
    "[mainform]\ntop=0\nleft=0\n"
    "[formmein]\nstay=0\nwaid=1\n";

class PickerE2eTools : public ::testing::Test {
protected:
    void start(const std::string& extraSettings = "", Rgb dial = kDefaultFace)
    {
        app.emplace(desktop, zentikOptions(extraSettings));
        w.emplace(desktop, *app);
        ASSERT_TRUE(w->waitForPatternSquare(0, 0, kFirstTopLeft));
        ASSERT_TRUE(w->waitForDial(dial)) << w->dial();
    }

    std::optional<WindowId> magnifier()
    {
        const auto found = desktop.searchVisible(kMagnifierName);
        if (found.empty()) return std::nullopt;
        return found.front();
    }

    // Opens the clock's menu and walks it with the keyboard: each key in turn.
    void menuKeys(const std::vector<std::string>& keys)
    {
        w->click(Image1Point, 3);
        ASSERT_TRUE(waitUntil([&] {
            for (WindowId m : desktop.x().windowsNamed("Velmora"))
                if (m != app->window()) return true;
            return false;
        })) << "no menu appeared";
        for (const std::string& k : keys) desktop.input().key(k);
    }

    // Whether the status bar's left part shows any text: any pixel unlike its background.
    bool statusBarHasText()
    {
        const Rgb background = w->statusBar();
        for (int x = StatusBar1.x + 4; x < StatusBar1.x + 200; ++x)
            for (int y = StatusBar1.y + 2; y < StatusBar1.bottom() - 1; ++y) // below the bar's top line
                if (w->pixel({x, y}) != background) return true;
        return false;
    }

    Desktop desktop{DesktopOptions{.tray = false}};
    std::optional<App> chosen;
    std::optional<App> app;
    std::optional<MainWindow> w;
};

TEST_F(PickerE2eTools, MagnifierBesideThePointerShowsItsPixelAndGoesWithSpace)
{
    chosen.emplace(desktop, colourWindow(kChosen, kChosenPlace));
    start();
    ASSERT_FALSE(magnifier().has_value());
    w->click(bbtnpen);
    ASSERT_TRUE(w->waitForStatusBar(kYellow)) << w->statusBar();
    moveOverChosen(desktop);
    const auto [px, py] = desktop.x().pointer();

    const auto m = waitForValue<WindowId>([&] { return magnifier(); });
    ASSERT_TRUE(m.has_value()) << "no magnifier while picking";
    std::optional<Rect> g;
    // Near the pointer, but never under it.
    ASSERT_TRUE(waitUntil([&] {
        g = desktop.x().geometry(*m);
        return g && std::abs(g->x - px) < 200 && std::abs(g->y - py) < 200;
    })) << "magnifier far from the pointer";
    EXPECT_FALSE(g->contains(px, py));
    // The framed centre cell shows the square's colour.
    const int cx = g->x + 1 + 7 * kMagnifierCell + kMagnifierCell / 2;
    const int cy = g->y + 1 + 7 * kMagnifierCell + kMagnifierCell / 2;
    EXPECT_TRUE(waitUntil([&] { return desktop.x().pixel(cx, cy) == kChosen; })) << desktop.x().pixel(cx, cy);
    EXPECT_TRUE(w->waitForDial(kChosen)) << w->dial();

    // Just left of the square: the magnifier now lies over the square, the pointer
    // over the black root, and the picker takes the root's black.
    desktop.input().moveMouse(kChosenPlace.x - 3, kChosenPlace.centreY());
    EXPECT_TRUE(w->waitForDial(Rgb{0, 0, 0})) << w->dial();
    ASSERT_TRUE(waitUntil([&] {
        g = desktop.x().geometry(*m);
        return g && g->x > kChosenPlace.x - 3;
    }));
    EXPECT_TRUE(g->x < kChosenPlace.right() && g->y < kChosenPlace.bottom()) << "magnifier not over the square";

    w->activate();
    desktop.input().key("space");
    EXPECT_TRUE(waitUntil([&] { return !magnifier().has_value(); })) << "magnifier still there after space";
}

TEST_F(PickerE2eTools, ArrowKeysMoveThePointerByOneAndTenWhilePicking)
{
    start();
    w->click(bbtnpen);
    ASSERT_TRUE(w->waitForStatusBar(kYellow)) << w->statusBar();
    desktop.input().moveMouse(640, 600);
    const struct {
        const char* key;
        int dx, dy;
    } steps[] = {{"Right", 1, 0}, {"Left", -1, 0}, {"Down", 0, 1},  {"Up", 0, -1},
                 {"shift+Right", 10, 0}, {"shift+Down", 0, 10}, {"shift+Left", -10, 0}, {"shift+Up", 0, -10},
                 {"Right", 1, 0}};
    for (const auto& s : steps) {
        const auto [x, y] = desktop.x().pointer();
        desktop.input().key(s.key);
        EXPECT_TRUE(waitUntil([&] { return desktop.x().pointer() != std::pair{x, y}; })) << s.key;
        EXPECT_EQ(desktop.x().pointer(), (std::pair{x + s.dx, y + s.dy})) << s.key;
    }
    // Off again: the arrows are the bars' again and the pointer stays.
    desktop.input().key("space");
    ASSERT_TRUE(waitUntil([&] { return w->statusBar() != kYellow; }));
    const auto before = desktop.x().pointer();
    desktop.input().key("Right");
    desktop.input().key("shift+Down");
    EXPECT_EQ(desktop.x().pointer(), before);
}

TEST_F(PickerE2eTools, EachCopyFormatReachesClipboardAndPrimary)
{
    start("[baniro]\nred=18\ngreen=52\nblue=86\n", kChosen);
    const struct {
        int downs;
        const char* text;
    } formats[] = {{0, "#123456"}, {1, "rgb(18, 52, 86)"}, {2, "hsl(210, 65%, 20%)"}, {3, "0x00563412"}};
    for (const auto& f : formats) {
        // 最小化, コピー: into the submenu, then down to the format.
        std::vector<std::string> keys{"Down", "Down", "Right"};
        for (int i = 0; i < f.downs; ++i) keys.push_back("Down");
        keys.push_back("Return");
        menuKeys(keys);
        for (const char* selection : {"CLIPBOARD", "PRIMARY"}) {
            std::optional<std::string> text;
            EXPECT_TRUE(waitUntil([&] {
                text = about::selectionText(desktop.display(), selection);
                return text == f.text;
            })) << selection << ": " << text.value_or("(none)") << " for " << f.text;
        }
    }
}

TEST_F(PickerE2eTools, OptionsSurviveARestartAndDefaultsLeaveTheFileAsItWas)
{
    // A first run with defaults only: the classic file, byte for byte.
    {
        App fresh(desktop, AppOptions{});
        MainWindow f(desktop, fresh);
        ASSERT_TRUE(f.waitForDial(kDefaultFace));
        ASSERT_TRUE(f.quit().value_or(ExitStatus{}).success());
        EXPECT_EQ(fresh.settingsText().value_or(""), kClassicDefaults);
    }

    start();
    EXPECT_TRUE(waitUntil([&] { return statusBarHasText(); })) << "no contrast verdict";
    // Both options off through the menu: 最小化, コピー, the two check items.
    menuKeys({"Down", "Down", "Down", "Return"});
    EXPECT_TRUE(waitUntil([&] { return !statusBarHasText(); })) << "verdict still shown";
    menuKeys({"Down", "Down", "Down", "Down", "Return"});
    ASSERT_TRUE(w->quit().value_or(ExitStatus{}).success());
    const std::string saved = app->settingsText().value_or("");
    EXPECT_EQ(iniValue(saved, "options", "contrast"), "0") << saved;
    EXPECT_EQ(iniValue(saved, "options", "magnifier"), "0") << saved;

    // Restarted from that file: no verdict, and no magnifier while picking.
    app.reset();
    AppOptions restart;
    restart.settings = saved;
    app.emplace(desktop, restart);
    w.emplace(desktop, *app);
    ASSERT_TRUE(w->waitForPatternSquare(0, 0, kFirstTopLeft));
    w->click(bbtnpen);
    ASSERT_TRUE(w->waitForStatusBar(kYellow));
    desktop.input().moveMouse(640, 600);
    EXPECT_TRUE(w->waitForDial(Rgb{0, 0, 0})) << w->dial();
    EXPECT_FALSE(magnifier().has_value());
    desktop.input().key("space");
    ASSERT_TRUE(waitUntil([&] { return w->statusBar() != kYellow; }));
    EXPECT_FALSE(statusBarHasText());
    ASSERT_TRUE(w->quit().value_or(ExitStatus{}).success());
    const std::string again = app->settingsText().value_or("");
    EXPECT_EQ(iniValue(again, "options", "contrast"), "0") << again;
    EXPECT_EQ(iniValue(again, "options", "magnifier"), "0") << again;
}

}  // namespace
}  // namespace zentik::e2e::picker
