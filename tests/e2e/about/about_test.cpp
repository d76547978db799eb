// The About window of the real program on a real desktop, driven by real
// input: BitBtn1 opens it modally over the main window, whose clock keeps
// running while the window takes no clicks; it starts with the program's name
// and version; and, moved, closed and opened again, it stands where it was
// moved and still holds what was typed into it.
#include "clipboard.h"
#include "support/e2e.h"
#include "support/spots.h"
#include "title_bar.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace zentik::e2e::about {
namespace {

// The main window's place from its settings file: clear of the About window,
// which opens in the middle of the screen.
constexpr Rect kMainPlace{100, 40, 370, 153};

using namespace spots;

constexpr Rgb kPicking{255, 255, 0};  // the status bar while the picker is on

constexpr int kAboutWidth = 526, kAboutHeight = 539;

std::string shown(const std::optional<Rect>& r)
{
    if (!r) return "no window";
    std::ostringstream s;
    s << *r;
    return s.str();
}

class AboutE2e : public ::testing::Test {
protected:
    XConnection& x() { return desktop.x(); }
    Input& input() { return desktop.input(); }

    void SetUp() override
    {
        AppOptions o;
        o.settings = "[mainform]\ntop=" + std::to_string(kMainPlace.y) + "\nleft=" + std::to_string(kMainPlace.x)
                     + "\n";
        app.emplace(desktop, o);
        main = app->window();
        ASSERT_TRUE(waitUntil([&] { return x().geometry(main) == kMainPlace; })) << shown(x().geometry(main));
    }

    Rect placeOf(WindowId w)
    {
        const auto g = x().geometry(w);
        if (!g) throw std::runtime_error("the window is gone");
        return *g;
    }

    Rgb pixelIn(WindowId w, Spot s)
    {
        const Rect g = placeOf(w);
        return x().pixel(g.x + s.x, g.y + s.y);
    }

    void clickIn(WindowId w, Spot s)
    {
        const Rect g = placeOf(w);
        input().clickAt(g.x + s.x, g.y + s.y);
    }

    // A window of the program, other than the main window, that the window
    // manager frames and that is shown: the About window, whatever its title.
    std::optional<WindowId> aboutWindow()
    {
        for (WindowId w : x().clientList())
            if (w != main && x().pid(w) == app->pid() && x().isViewable(w)) return w;
        return std::nullopt;
    }

    std::optional<WindowId> openAbout()
    {
        clickIn(main, centre(BitBtn1));
        return waitForValue<WindowId>([&] { return aboutWindow(); });
    }

    Image clockPicture()
    {
        const Rect g = placeOf(main);
        return x().grab({g.x + Image1.x, g.y + Image1.y, Image1.width, Image1.height});
    }

    // Waits until the clock picture has changed twice: the main window has
    // painted at least once after anything it was given before.
    bool clockMovesTwice()
    {
        for (int i = 0; i < 2; ++i) {
            const Image before = clockPicture();
            if (!waitUntil([&] { return clockPicture().pixels != before.pixels; })) return false;
        }
        return true;
    }

    // The first line of the memo as the program copies it to the clipboard,
    // with the keyboard alone (the memo holds the focus).
    std::optional<std::string> copiedFirstLine(WindowId about)
    {
        return copiedAfterKeys(desktop, about, {"ctrl+Home", "shift+End"});
    }

    Desktop desktop;
    std::optional<App> app;
    WindowId main = 0;
};

TEST_F(AboutE2e, OpensModallyOverTheRunningClockAndStartsWithTheProgramsNameAndVersion)
{
    const Rgb idle = pixelIn(main, StatusBar1Right);
    ASSERT_NE(idle, kPicking);

    const auto about = openAbout();
    ASSERT_TRUE(about.has_value()) << "BitBtn1 opened no window";
    EXPECT_EQ(x().name(*about), "Velmora");
    const Rect place = placeOf(*about);
    EXPECT_EQ(place.width, kAboutWidth);
    EXPECT_EQ(place.height, kAboutHeight);
    const FrameExtents frame = x().frameExtents(*about);
    EXPECT_GT(frame.top, 0) << "no title bar";
    // Centred on the screen with its frame at its first showing (a pixel either way
    // where the spare pixels are odd).
    const Rect outer = x().outerGeometry(*about).value_or(Rect{});
    const Rect screen = x().screen();
    EXPECT_NEAR(2 * outer.x + outer.width, screen.width, 1) << outer;
    EXPECT_NEAR(2 * outer.y + outer.height, screen.height, 1) << outer;

    EXPECT_EQ(copiedFirstLine(*about), "Velmora V3.5");

    // The clock keeps running behind it.
    EXPECT_TRUE(clockMovesTwice()) << "the clock stopped while the About window is open";

    // The main window takes no clicks: the pen button does not start the picker.
    clickIn(main, centre(bbtnpen));
    ASSERT_TRUE(clockMovesTwice());
    EXPECT_EQ(pixelIn(main, StatusBar1Right), idle) << "the pen button worked behind the modal window";
    EXPECT_TRUE(x().isViewable(*about));

    // The window manager's close (Alt+F4) closes it.
    input().activate(*about);
    input().key("alt+F4");
    ASSERT_TRUE(waitUntil([&] { return !aboutWindow().has_value(); })) << "Alt+F4 did not close the About window";
    EXPECT_TRUE(app->running());
    // The click made while it was open had no late effect either ...
    ASSERT_TRUE(clockMovesTwice());
    EXPECT_EQ(pixelIn(main, StatusBar1Right), idle) << "the click on the pen button came through after all";
    // ... and the same click works now.
    clickIn(main, centre(bbtnpen));
    EXPECT_TRUE(waitUntil([&] { return pixelIn(main, StatusBar1Right) == kPicking; }))
        << "the pen button does not work after the About window closed";
}

TEST_F(AboutE2e, OpensAgainWhereItWasMovedAndKeepsWhatWasTypedIntoIt)
{
    auto about = openAbout();
    ASSERT_TRUE(about.has_value()) << "BitBtn1 opened no window";
    ASSERT_TRUE(waitUntil([&] { return x().activeWindow() == about; })) << "the About window is not active";
    // The caret starts at the beginning of the memo.
    input().type("zentik ");

    // Dragged by its title bar.
    const Rect first = placeOf(*about);
    const FrameExtents frame = x().frameExtents(*about);
    const int grabX = first.x + 150, grabY = first.y - frame.top / 2;
    input().drag(grabX, grabY, grabX + 200, grabY + 100);
    const Rect moved{first.x + 200, first.y + 100, first.width, first.height};
    ASSERT_TRUE(waitUntil([&] { return x().geometry(*about) == moved; }))
        << "dragged from " << first << " by 200,100 to " << shown(x().geometry(*about));

    // Closed with its title bar's close button.
    const auto close = closeButton(desktop.display(), *about);
    ASSERT_TRUE(close.has_value()) << "no buttons on the title bar";
    input().clickAt(close->centreX(), close->centreY());
    ASSERT_TRUE(waitUntil([&] { return !aboutWindow().has_value(); })) << "the close button did not close it";

    about = openAbout();
    ASSERT_TRUE(about.has_value()) << "BitBtn1 did not open the About window again";
    EXPECT_TRUE(waitUntil([&] { return x().geometry(*about) == moved; }))
        << "reopened at " << shown(x().geometry(*about)) << ", moved to " << moved;
    EXPECT_EQ(copiedFirstLine(*about), "zentik Velmora V3.5");
}

TEST_F(AboutE2e, AfterTheAboutWindowADragMovesTheMainWindowByExactlyThePointersWay)
{
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE("About opened and closed " + std::to_string(round) + " time(s)");
        const auto about = openAbout();
        ASSERT_TRUE(about.has_value()) << "BitBtn1 opened no window";
        input().activate(*about);
        input().key("Escape");
        ASSERT_TRUE(waitUntil([&] { return !aboutWindow().has_value(); })) << "Escape did not close it";

        // A press on the clock, then the pointer goes +100,+60 in steps, then the release.
        const Rect before = placeOf(main);
        const auto [sx, sy] = onScreen(before, Image1Point);
        input().drag(sx, sy, sx + 100, sy + 60);
        const Rect moved{before.x + 100, before.y + 60, before.width, before.height};
        EXPECT_TRUE(waitUntil([&] { return x().geometry(main) == moved; }))
            << "dragged from " << before << " by 100,60 to " << shown(x().geometry(main));
    }
}

}  // namespace
}  // namespace zentik::e2e::about
