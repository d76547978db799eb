// The real program started with LANG=en_US.UTF-8 on the test desktop: the About window
// and the box of a refused save speak English. Their texts are read the way a user
// copies them, through the clipboard and the mouse selection.
#include "about/clipboard.h"
#include "support/click.h"
#include "support/e2e.h"
#include "support/spots.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <string>

namespace zentik::e2e::english {
namespace {

using namespace spots;
using about::selectionText;

class EnglishE2e : public ::testing::Test {
protected:
    XConnection& x() { return desktop.x(); }
    Input& input() { return desktop.input(); }

    void SetUp() override
    {
        AppOptions o;
        o.settings = "[mainform]\ntop=40\nleft=60\n";
        o.env = {"LANG=en_US.UTF-8", "LANGUAGE=", "LC_ALL=", "LC_MESSAGES="};
        app.emplace(desktop, o);
        main = app->window();
    }

    // A window of the program's own, other than the main window, that the window
    // manager frames and shows.
    std::optional<WindowId> otherWindow()
    {
        for (WindowId w : x().clientList())
            if (w != main && x().pid(w) == app->pid() && x().isViewable(w)) return w;
        return std::nullopt;
    }

    Desktop desktop;
    std::optional<App> app;
    WindowId main = 0;
};

TEST_F(EnglishE2e, TheAboutWindowSpeaksEnglish)
{
    clickWindow(desktop, main, centre(BitBtn1));
    const auto about = waitForValue<WindowId>([&] { return otherWindow(); });
    ASSERT_TRUE(about.has_value()) << "BitBtn1 opened no window";
    EXPECT_EQ(x().name(*about), "Velmora");
    // The third line, the first of the guide.
    EXPECT_EQ(about::copiedAfterKeys(desktop, *about, {"ctrl+Home", "Down", "Down", "shift+End"}), "♪ A small, simple analog clock.");
}

TEST_F(EnglishE2e, TheRefusedSavesBoxSpeaksEnglishAndItsSecondButtonQuits)
{
    writeTextFile(app->settingsPath(), "[mainform]\ntop=40\nleft=60\n");
    ASSERT_EQ(chmod(app->settingsPath().c_str(), 0444), 0);
    clickWindow(desktop, main, centre(BitBtn3));
    const auto box = waitForValue<WindowId>([&] { return otherWindow(); });
    ASSERT_TRUE(box.has_value()) << "no error box appeared";
    input().activate(*box);
    // Its message selected with the mouse, as a user copies the path: a drag along the
    // line of dark text right of the icon and above the buttons, read from PRIMARY.
    const auto place = x().geometry(*box);
    ASSERT_TRUE(place.has_value());
    // Found once the box has painted it: the same ink in two grabs in a row.
    int left = place->width, right = -1, top = place->height, bottom = -1;
    ASSERT_TRUE(waitUntil([&] {
        const Image shot = x().grab(*place);
        const int before = right;
        left = place->width, right = -1, top = place->height, bottom = -1;
        for (int y = 0; y < shot.height * 6 / 10; ++y)
            for (int x = 50; x < shot.width; ++x) {
                const Rgb c = shot.at(x, y);
                if (c.r + c.g + c.b < 150)
                    left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
            }
        return right > left && right == before;
    })) << "no message text in the box";
    // From the first letter to the box's right edge on the last line (a long path wraps):
    // past the text's end the selection runs to the end of the line.
    input().drag(place->x + left + 1, place->y + top + 4, place->x + place->width - 4, place->y + bottom - 3);
    EXPECT_TRUE(waitUntil([&] { return x().selectionOwner("PRIMARY").has_value(); }))
        << "nothing selected by a drag from " << left << "," << top << " to " << right << "," << bottom << " of " << *place;
    // The program takes the selection while the drag goes on: read it once the drag's
    // last motion has arrived.
    const std::string message = "Cannot write to " + app->settingsPath().string() + ".";
    std::optional<std::string> selected;
    waitUntil([&] { return (selected = selectionText(desktop.display(), "PRIMARY")) == message; });
    ASSERT_TRUE(selected.has_value()) << "nothing selected";
    EXPECT_EQ(*selected, message);
    // "Quit without saving" ends the program, as in Japanese: the selecting click gave the
    // message the focus, and the buttons follow it.
    input().key("Tab");
    input().key("Tab");
    input().key("space");
    const auto status = app->waitForExit();
    ASSERT_TRUE(status.has_value()) << "the choice did not end the program";
    EXPECT_TRUE(status->success()) << *status;
}

}  // namespace
}  // namespace zentik::e2e::english
