// The zentik main window as a person meets it on the screen: where its
// controls lie, what its dial, status bar and colour pattern show, and the
// clicks and menu choices given to it. Also a stand-in window of one chosen
// colour for the picker to sample, and an independent model of the colour
// pattern sequence to compare the screen with.
#pragma once

#include "support/e2e.h"
#include "support/spots.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace zentik::e2e::picker {

// The main window's controls and spots (support/spots.h) by their plain names.
using namespace spots;

inline constexpr Rgb kYellow{255, 255, 0};
inline constexpr Rgb kDefaultFace{136, 204, 255};      // dial colour with no saved colours
inline constexpr Rgb kDefaultNumerals{17, 153, 17};
// Top-left squares of the first two patterns of every run.
inline constexpr Rgb kFirstTopLeft{219, 8, 0};
inline constexpr Rgb kSecondTopLeft{199, 124, 163};
// The stand-in window's colour, and its place well away from the main window.
inline constexpr Rgb kChosen{18, 52, 86};
inline constexpr Rect kChosenPlace{700, 500, 120, 90};

// Settings that put the window at left, top, plus `extra` lines.
std::string settingsAt(int left, int top, const std::string& extra = "");
inline constexpr int kLeft = 200;
inline constexpr int kTop = 100;

// zentik with settings that put its window at kLeft, kTop, plus extra lines.
AppOptions zentikOptions(const std::string& extraSettings = "");

class MainWindow {
public:
    // The main window of a started program (the one found at its start
    // unless another id is given: ids can change after a hide and show);
    // throws when it has none.
    MainWindow(Desktop& desktop, App& app, WindowId window = 0);

    const Rect& area() const { return area_; }
    std::pair<int, int> onScreen(Spot s) const { return {area_.x + s.x, area_.y + s.y}; }
    Rgb pixel(Spot s) const;
    Rgb dial() const { return pixel(Image1Dial); }
    Rgb statusBar() const { return pixel(StatusBar1Right); }
    // The centre pixel of the pattern square whose top-left is x, y in the pattern.
    Rgb patternSquare(int x, int y) const { return pixel({imgColorPatan.x + x + 5, imgColorPatan.y + y + 5}); }
    Image patternImage() const;
    Image clockImage() const;  // the 102 x 102 clock picture

    // Poll the screen until it shows the colour (generous timeout).
    bool waitForDial(Rgb colour) const;
    bool waitForStatusBar(Rgb colour) const;
    bool waitForPatternSquare(int x, int y, Rgb colour) const;

    void click(const Rect& control);
    void click(Spot s, int button = 1);
    void moveTo(Spot s);
    // Gives a control the focus by a press on it that slides off before the
    // release, so the control is not clicked.
    void focusWithoutClicking(const Rect& control);
    void activate();
    // Right-click on the clock and choose "最小化"; waits until the window is gone.
    bool hideByMenu();
    // The quit button; waits for the program to end.
    std::optional<ExitStatus> quit();

private:
    Desktop& desktop_;
    App& app_;
    WindowId window_;
    Rect area_;
};

// A frameless window filled with one colour, placed on the screen (the probe).
AppOptions colourWindow(Rgb colour, const Rect& place, const std::string& caption = "Velmora-probe");

// The cursor onto the middle of the stand-in window.
void moveOverChosen(Desktop& desktop);

// Value of a key in a section of INI text; std::nullopt when absent.
std::optional<std::string> iniValue(const std::string& text, const std::string& section, const std::string& key);
// The red, green and blue keys of a colour section, as saved.
std::optional<Rgb> savedColour(const std::string& text, const std::string& section);

// The colour patterns in the order the program draws them, worked out here
// from the generator's rule: squares column by column, three draws each.
class PatternModel {
public:
    using Pattern = std::array<std::array<Rgb, 13>, 13>;  // [column][row]
    Pattern next();

private:
    std::uint32_t draw();
    std::uint32_t seed_ = 0;
};

// Compares the 130 x 130 pixels of a pattern on the screen with a model
// pattern; empty when they agree, else a description of the first mismatch.
std::string comparePattern(const Image& screen, const PatternModel::Pattern& expected);

// Sends the window the desktop's close request (WM_DELETE_WINDOW), as a
// session end or a window list does; works while the window is hidden.
void requestClose(const std::string& display, WindowId window);

// How many times the program's main thread has gone to sleep and woken up
// again; every timer tick of the program counts. std::nullopt once it is gone.
std::optional<long> mainThreadWakeups(pid_t pid);

}  // namespace zentik::e2e::picker
