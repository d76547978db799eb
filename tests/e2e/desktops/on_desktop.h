// The fixture of the desktop suites: the program on the shared real desktop, with the
// steps a person takes there (click, drag, the menu, the panel) and what they see.
#pragma once

#include "desktops/desktop_under_test.h"
#include "support/e2e.h"
#include "support/settings_file.h"
#include "support/spots.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

namespace zentik::e2e {

inline constexpr Rgb kDefaultDial = Rgb::fromHex(0x88CCFF);
inline constexpr Rgb kProbeColour = Rgb::fromHex(0x2E8B57);  // the probe window's sea green

// A plain window of another program at `place`; it reports presses on stdout.
AppOptions probeWindow(const Rect& place, const std::string& name = "Velmora-probe");

std::string shown(const std::optional<Rect>& r);

// The bounding box of the pixels that differ between two grabs of one place, within
// columns [from, to); std::nullopt when none does. With a tolerance, only pixels one of
// whose channels differs by more count (a menu without the soft shadow round it).
std::optional<Rect> changedArea(const Image& a, const Image& b, int from = 0, int to = 1 << 30, int tolerance = 0);

class OnDesktop : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // The desktop this fixture's cases need: the row's own, unless a suite changes it.
    virtual DesktopOptions desktopOptions() const { return rowOptions(); }

    Desktop& desktop() { return *desktop_; }
    XConnection& x() { return desktop_->x(); }
    Input& input() { return desktop_->input(); }

    std::optional<Rect> where(WindowId w) { return x().geometry(w); }
    // What the screen shows, as the compositor shows it.
    Image screen(const Rect& area) { return desktop_->screenImage(area); }
    Rgb screenPixel(int sx, int sy) { return screen({sx, sy, 1, 1}).at(0, 0); }
    bool standsAt(WindowId w, const Rect& r);
    std::pair<int, int> onScreen(WindowId w, Spot s);
    void clickWindow(WindowId w, Spot s, int button = 1);
    bool showsColour(int sx, int sy, Rgb colour);
    bool dialShows(WindowId w, Rgb colour);
    bool stackedAbove(WindowId a, WindowId b);
    // Clicks the quit button and waits for the program to end.
    std::optional<ExitStatus> quit(App& app);
    // Drags the window by one of its points, as mainwindow's suite does: creeping until the
    // window follows, then the rest. Fails the case unless the window ends dx, dy away
    // (less the pixels crept before it followed).
    void dragWindow(WindowId w, Spot at, int dx, int dy);

    // The desktop's panel (Xfce's along the top, Plasma's along the bottom, GNOME's top bar).
    bool hasPanel();
    // Whether the panel lists windows (GNOME's top bar does not).
    bool hasTaskList();
    Rect panel();
    // Its picture, the clock on it blanked (it changes by itself).
    Image panelImage();
    // The panel once it has stopped changing (buttons of windows just closed gone).
    Image settledPanelImage();
    // Where the program's notification-area icon appeared: the middle of what changed in
    // the panel's right half since `before` was taken.
    std::optional<std::pair<int, int>> newTrayIcon(const Image& before);
    // Whether the panel's window buttons (its left half, clock aside) look as in `before`.
    bool taskListAsBefore(const Image& before);

    // GNOME: the program's windows as mutter itself sees them, a JSON list of
    // {"minimized":B,"skipTaskbar":B,"inSwitcher":B} in mutter's order; std::nullopt
    // when the shell does not answer.
    std::optional<std::string> mutterWindowsOf(pid_t pid);
    // KDE: the same, as KWin sees them.
    std::optional<std::string> kwinWindowsOf(pid_t pid);

private:
    std::pair<int, int> clockColumns(int panelWidth);  // [from, to) within the panel

    Desktop* desktop_ = nullptr;
};

}  // namespace zentik::e2e
