// The program-under-test object and the screen, shape, property and input
// helpers, checked against the probe window.
#include "support/e2e.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zentik::e2e {
namespace {

constexpr Rgb kSeaGreen = Rgb::fromHex(0x2E8B57);    // the probe's colour
constexpr Rgb kOrange = Rgb::fromHex(0xFFA500);      // after a left press
constexpr Rgb kDodgerBlue = Rgb::fromHex(0x1E90FF);  // after a right press
constexpr Rgb kBlueViolet = Rgb::fromHex(0x8A2BE2);  // after the space key
constexpr Rgb kDeepPink = Rgb::fromHex(0xFF1493);    // after a click on its tray icon
constexpr Rect kProbeArea{100, 120, 200, 150};

// Builds the start options the tests share: the probe binary, the window title to wait for, and a
// fixed place. The probe takes --place as W H X Y, so "200 150 100 120" is the same rectangle that
// kProbeArea writes as x, y, width, height; the two must change together. Extra arguments come
// last, and since the probe reads left to right, a repeated option there overrides the earlier
// one.
AppOptions probe(std::vector<std::string> extraArgs = {})
{
    AppOptions o;
    o.binary = ZENTIK_E2E_PROBE;
    o.exeName = "velmora-probe";
    o.windowName = "Velmora-probe";
    o.args = {"--place", "200", "150", "100", "120"};
    o.args.insert(o.args.end(), extraArgs.begin(), extraArgs.end());
    return o;
}

class ProbeTest : public ::testing::Test {
protected:
    // Takes screen coordinates, not window ones. It polls because the probe repaints in its own
    // process, some time after the input that changed its colour.
    bool showsColour(int x, int y, Rgb colour)
    {
        return waitUntil([&] { return desktop.x().pixel(x, y) == colour; });
    }

    // GoogleTest makes a new fixture for each test, so no windows or pointer position carry over.
    // An App local to a test body is destroyed before this member, while the desktop it refers to
    // still exists.
    Desktop desktop;
};

TEST_F(ProbeTest, FindsTheWindowWithItsGeometryAndColour)
{
    App app(desktop, probe());
    ASSERT_NE(app.window(), 0u);
    EXPECT_EQ(desktop.x().geometry(app.window()), kProbeArea);
    EXPECT_EQ(desktop.x().outerGeometry(app.window()), kProbeArea);  // frameless: nothing around it
    EXPECT_EQ(desktop.x().name(app.window()), "Velmora-probe");
    EXPECT_EQ(desktop.x().pid(app.window()), app.pid());

    ASSERT_TRUE(showsColour(kProbeArea.centreX(), kProbeArea.centreY(), kSeaGreen));
    const Image all = desktop.x().grab(kProbeArea);
    // 200 x 150 = 30000 pixels, every one in the probe's colour, so nothing covers the window and
    // the grab is not shifted.
    EXPECT_EQ(all.count(kSeaGreen), kProbeArea.width * kProbeArea.height);
    // One pixel further out on every side is the desktop, not the window.
    const Image around = desktop.x().grab({99, 119, 202, 152});
    // The grab is now 202 x 152 but the count must stay 30000, so the added ring holds no pixel of
    // the window.
    EXPECT_EQ(around.count(kSeaGreen), kProbeArea.width * kProbeArea.height);
    EXPECT_NE(around.at(0, 0), kSeaGreen);
    EXPECT_NE(around.at(201, 151), kSeaGreen);
}

TEST_F(ProbeTest, OnlyTheExactTitleCounts)
{
    AppOptions o = probe({"--caption", "Velmora-probe 2"});
    // The window does appear, but under a longer title than the windowName that probe() set; a
    // search by prefix or substring would wrongly accept it.
    o.startTimeout = 3s;  // it will not come: a bounded wait, not a measurement
    // A constructor that throws gets no destructor call, so App has to end the process it started
    // before the exception leaves; the next line checks that.
    EXPECT_THROW(App(desktop, o), std::runtime_error);
    EXPECT_TRUE(desktop.searchVisible("^Velmora-probe 2$").empty()) << "the failed start left its window";
}

TEST_F(ProbeTest, WritesTheSettingsFileBesideTheCopy)
{
    AppOptions o = probe();
    o.settings = "colour=123456\n";
    App app(desktop, o);
    EXPECT_EQ(app.settingsPath(), app.folder() / "velmora-probe.ini");
    EXPECT_EQ(app.settingsText(), "colour=123456\n");
    // The colour differs from the probe's default, so seeing it proves that the file was in place
    // before the program read it at its start.
    EXPECT_TRUE(showsColour(kProbeArea.centreX(), kProbeArea.centreY(), Rgb::fromHex(0x123456)));
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(app.folder())) files.push_back(e.path().filename());
    // directory_iterator gives entries in no specified order, so they are sorted before the
    // comparison.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"velmora-probe", "velmora-probe.ini"}));
}

TEST_F(ProbeTest, ClicksArriveAtThePointGiven)
{
    App app(desktop, probe());
    ASSERT_TRUE(showsColour(130, 160, kSeaGreen));
    desktop.input().clickAt(130, 160);
    EXPECT_TRUE(showsColour(130, 160, kOrange));
    // The probe reports button and window-relative position: 130 - 100 = 30 and 160 - 120 = 40,
    // with 1 being Qt's left button.
    EXPECT_TRUE(waitUntil([&] { return app.output().find("press 1 30 40\n") != std::string::npos; })) << app.output();
    desktop.input().clickAt(250, 200, 3);
    // The press lands at 250,200 but the colour is read at 130,160, which works because the probe
    // fills its whole area with one colour.
    EXPECT_TRUE(showsColour(130, 160, kDodgerBlue));
    EXPECT_EQ(desktop.x().pointer(), (std::pair{250, 200}));
}

TEST_F(ProbeTest, KeysReachTheActivatedWindowAndExitCodeIsReported)
{
    App app(desktop, probe());
    // Key events go to the window with the focus, so the probe is activated before any key is
    // sent.
    desktop.input().activate(app.window());
    desktop.input().key("space");
    EXPECT_TRUE(showsColour(kProbeArea.centreX(), kProbeArea.centreY(), kBlueViolet));
    EXPECT_TRUE(app.running());
    // While the program runs, a wait that times out gives no status, and the later wait can still
    // collect the real one.
    EXPECT_EQ(app.waitForExit(100ms), std::nullopt);
    desktop.input().key("q");
    const auto status = app.waitForExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, (ExitStatus{.exited = true, .code = 3}));
    EXPECT_FALSE(app.running());
    EXPECT_TRUE(app.waitForNoWindow());
}

TEST_F(ProbeTest, RoundMaskShowsInShapeAndOnScreen)
{
    App app(desktop, probe({"--round"}));
    const auto shape = desktop.x().shape(app.window());
    ASSERT_TRUE(shape.has_value());
    EXPECT_TRUE(shape->shaped);
    // The extents are the ellipse's bounding box, so they equal the full window; only the point
    // checks below tell the ellipse from a plain rectangle.
    EXPECT_EQ(shape->extents, (Rect{0, 0, 200, 150}));
    EXPECT_TRUE(desktop.x().shapeContains(app.window(), 100, 75));
    EXPECT_FALSE(desktop.x().shapeContains(app.window(), 2, 2));
    EXPECT_FALSE(desktop.x().shapeContains(app.window(), 197, 147));
    ASSERT_TRUE(showsColour(kProbeArea.centreX(), kProbeArea.centreY(), kSeaGreen));
    EXPECT_NE(desktop.x().pixel(kProbeArea.x + 2, kProbeArea.y + 2), kSeaGreen);

    // Replaces the argument list, dropping --round, and places this window at 400,400, clear of
    // the first one, which ends at 299,269.
    App plain(desktop, [] { auto o = probe(); o.args = {"--place", "50", "40", "400", "400"}; return o; }());
    const auto plainShape = desktop.x().shape(plain.window());
    ASSERT_TRUE(plainShape.has_value());
    EXPECT_FALSE(plainShape->shaped);
    EXPECT_TRUE(desktop.x().shapeContains(plain.window(), 0, 0));
}

TEST_F(ProbeTest, ReadsWindowTypeAndStates)
{
    App normal(desktop, probe());
    // Qt adds a KDE type for frameless windows; the standard one is what counts.
    const auto normalTypes = desktop.x().windowTypes(normal.window());
    ASSERT_FALSE(normalTypes.empty());
    EXPECT_EQ(normalTypes.back(), "_NET_WM_WINDOW_TYPE_NORMAL");
    EXPECT_EQ(std::find(normalTypes.begin(), normalTypes.end(), "_NET_WM_WINDOW_TYPE_UTILITY"), normalTypes.end());
    EXPECT_FALSE(desktop.x().isAbove(normal.window()));
    EXPECT_FALSE(desktop.x().skipsTaskbar(normal.window()));
    EXPECT_TRUE(desktop.x().inClientList(normal.window()));

    AppOptions o = probe({"--tool", "--above"});
    // A title of its own keeps the search for this window from finding the first probe; the
    // --caption below must match it.
    o.windowName = "Velmora-tool";
    o.args.insert(o.args.end(), {"--caption", "Velmora-tool"});
    App tool(desktop, o);
    const auto types = desktop.x().windowTypes(tool.window());
    ASSERT_FALSE(types.empty());
    EXPECT_EQ(types.front(), "_NET_WM_WINDOW_TYPE_UTILITY");
    EXPECT_TRUE(waitUntil([&] { return desktop.x().isAbove(tool.window()); }));
    EXPECT_TRUE(desktop.x().inClientList(tool.window()));
    // The window kept above is stacked over the other one (bottom to top).
    const auto stacking = desktop.x().stackingOrder();
    const auto toolAt = std::find(stacking.begin(), stacking.end(), tool.window());
    const auto normalAt = std::find(stacking.begin(), stacking.end(), normal.window());
    // Both must be found before the comparison: an end iterator would count as above everything.
    ASSERT_NE(toolAt, stacking.end());
    ASSERT_NE(normalAt, stacking.end());
    EXPECT_GT(toolAt, normalAt);
    EXPECT_FALSE(desktop.x().inClientList(desktop.x().root()));
}

TEST_F(ProbeTest, TrayIconDocksAndTakesClicks)
{
    App app(desktop, probe({"--tray"}));
    // An empty optional means try again, so the wait lasts until exactly one icon has docked.
    const auto icon = waitForValue<WindowId>([&]() -> std::optional<WindowId> {
        const auto icons = desktop.x().trayIcons();
        if (icons.size() != 1) return std::nullopt;
        return icons.front();
    });
    ASSERT_TRUE(icon.has_value());
    const auto g = desktop.x().geometry(*icon);
    ASSERT_TRUE(g.has_value());
    // trayer sits at the bottom right, 32 pixels high.
    EXPECT_GE(g->y, 1024 - 32);
    EXPECT_GT(g->x, 640);
    desktop.input().clickAt(g->centreX(), g->centreY());
    EXPECT_TRUE(showsColour(kProbeArea.centreX(), kProbeArea.centreY(), kDeepPink));
}

TEST_F(ProbeTest, LeavesNoProcessAndNoFolderBehind)
{
    pid_t pid;
    std::filesystem::path folder;
    {
        App app(desktop, probe());
        pid = app.pid();
        folder = app.folder();
        // Deleting files needs write permission on their folder, so for an ordinary user the
        // cleanup succeeds only if App restores it first.
        std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        EXPECT_TRUE(processRunning(pid));
    }
    // The inner scope has ended, so App's destructor has already run and must have waited for the
    // process to be gone.
    EXPECT_FALSE(processRunning(pid));
    EXPECT_FALSE(std::filesystem::exists(folder.parent_path()));
    EXPECT_TRUE(desktop.searchVisible("^Velmora-probe$").empty());
}

TEST_F(ProbeTest, AProgramThatEndsAtOnceIsReportedWithItsExitCode)
{
    AppOptions o;
    o.binary = "/bin/false";
    o.exeName = "false";
    try {
        App app(desktop, o);
        ADD_FAILURE() << "no error for a program that never showed a window";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("exit code 1"), std::string::npos) << e.what();
    }
    // Its folder went with it.
    for (const auto& e : std::filesystem::directory_iterator(desktop.stateDir()))
        EXPECT_NE(e.path().filename().string().rfind("app.", 0), 0u) << e.path();
}

TEST_F(ProbeTest, AppStartedWithoutWaitingHasNoWindowYet)
{
    AppOptions o = probe();
    o.windowName = "";
    App app(desktop, o);
    EXPECT_EQ(app.window(), 0u);
    EXPECT_TRUE(desktop.waitForWindow("^Velmora-probe$").has_value());
}

}  // namespace
}  // namespace zentik::e2e
