// The X helper of the desktop scripts, as measure.sh and desktop.sh call it.
#include "support/e2e.h"

#include <gtest/gtest.h>

#include <sstream>

namespace zentik::e2e {
namespace {

CommandResult xtool(std::vector<std::string> args)
{
    // The helper's path goes in front, so a test lists only the arguments.
    args.insert(args.begin(), Desktop::xtool().string());
    return runCommand(args);
}

class XToolTest : public ::testing::Test {
protected:
    XToolTest()
    {
        AppOptions o;
        o.binary = ZENTIK_E2E_PROBE;
        o.exeName = "velmora-probe";
        o.windowName = "Velmora-probe";
        o.args = {"--place", "200", "150", "100", "120", "--tray"};
        app.emplace(desktop, o);
        // The window covers x 100 to 299 and y 120 to 269, so 200,195 is its middle. The tests
        // start once it is drawn.
        waitUntil([&] { return desktop.x().pixel(200, 195) == Rgb::fromHex(0x2E8B57); });
    }

    // Declared before the program, so destroyed after it: the probe ends while its display still
    // exists.
    Desktop desktop;
    std::optional<App> app;
};

TEST_F(XToolTest, TrayOwnerAnswersOnlyWhileTheTrayIsOwned)
{
    const CommandResult owned = xtool({"tray-owner"});
    EXPECT_EQ(owned.status, 0);
    std::ostringstream id;
    // The helper prints window ids in hex with 0x, so the expected text is built the same way.
    id << "0x" << std::hex << *desktop.x().trayOwner() << '\n';
    EXPECT_EQ(owned.out, id.str());
    EXPECT_EQ(xtool({"tray-owner", "1"}).status, 1);  // nobody owns a second screen's tray
}

TEST_F(XToolTest, PixelReadsTheScreen)
{
    EXPECT_EQ(xtool({"pixel", "200", "195"}).out, "2E8B57\n");
    // x 99 is one pixel left of the window's edge at 100.
    EXPECT_EQ(xtool({"pixel", "99", "195"}).out, "000000\n");  // the bare root
    // Columns run from 0 to 1279, so 1280 is the first one outside.
    EXPECT_NE(xtool({"pixel", "1280", "0"}).status, 0);
}

TEST_F(XToolTest, WaitPaintFindsTheWindowThatHoldsTheArea)
{
    // The tray icon's window has the same name; only the window that can
    // hold the whole area counts.
    ASSERT_TRUE(waitUntil([&] { return desktop.x().windowsNamed("Velmora-probe").size() == 2; }));
    // The area starts at 10,10 and reaches the window's far corner: 10 + 190 = 200 and 10 + 140 =
    // 150. The count 26600 is 190 x 140, so every pixel of it must have the colour.
    const CommandResult r = xtool({"wait-paint", "Velmora-probe", "10", "10", "190", "140", "2E8B57:26600", "10"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream out(r.out);
    double when = 0;
    std::string window;
    out >> when >> window;
    EXPECT_GT(when, 1.7e9);  // seconds since 1970, like bash's EPOCHREALTIME
    std::ostringstream id;
    id << "0x" << std::hex << app->window();
    EXPECT_EQ(window, id.str());
}

TEST_F(XToolTest, WaitPaintGivesUpWhenTheColoursNeverShow)
{
    // The whole window has 200 x 150 = 30000 pixels, one fewer than asked for.
    const CommandResult tooFew = xtool({"wait-paint", "Velmora-probe", "0", "0", "200", "150", "2E8B57:30001", "1"});
    EXPECT_EQ(tooFew.status, 1);
    const CommandResult otherColour = xtool({"wait-paint", "Velmora-probe", "0", "0", "10", "10", "88CCFF:1", "1"});
    EXPECT_EQ(otherColour.status, 1);
    // One column wider than the window, so no window can hold the area.
    const CommandResult tooLarge = xtool({"wait-paint", "Velmora-probe", "0", "0", "201", "150", "2E8B57:1", "1"});
    EXPECT_EQ(tooLarge.status, 1);
    // A count that is no number is a wrong call, told apart by status 2 from the 1 for colours
    // that never came.
    EXPECT_EQ(xtool({"wait-paint", "Velmora-probe", "0", "0", "1", "1", "2E8B57:one", "1"}).status, 2);
}

}  // namespace
}  // namespace zentik::e2e
