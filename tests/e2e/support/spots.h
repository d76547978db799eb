// Where the main window's controls lie, and the points the tests click or
// look at, in designed (1x) window coordinates: (0, 0) is the window's
// top-left pixel, and the client area begins kFrame pixels in. Controls carry
// the program's own names; a point inside one is named after it and its use.
#pragma once

#include "types.h"

#include <utility>

namespace zentik::e2e {

// A point relative to the main window's top-left pixel.
struct Spot {
    int x = 0;
    int y = 0;
    friend bool operator==(const Spot&, const Spot&) = default;
};

// The middle of a control, where a click surely lands on it.
constexpr Spot centre(const Rect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

// A designed spot or place on a window shown at `scale` device pixels per
// designed pixel: where it lies on the window in device pixels.
constexpr Spot atScale(Spot s, int scale) { return {s.x * scale, s.y * scale}; }
constexpr Rect atScale(const Rect& r, int scale) { return {r.x * scale, r.y * scale, r.width * scale, r.height * scale}; }

// The screen position of a spot on a window that stands at `window`.
constexpr std::pair<int, int> onScreen(const Rect& window, Spot s, int scale = 1)
{
    const Spot d = atScale(s, scale);
    return {window.x + d.x, window.y + d.y};
}

namespace spots {

// The dialog frame round the client area.
inline constexpr int kFrame = 3;

// A control's place from its designed place in the client area.
constexpr Rect client(int left, int top, int width, int height) { return {left + kFrame, top + kFrame, width, height}; }

// Clock area
inline constexpr Rect Image1 = client(0, 0, 102, 102);  // the clock picture (fills Panel1)
inline constexpr Rect imgColorPatan = client(232, 0, 130, 130);
inline constexpr Rect StatusBar1 = client(0, 130, 364, 17);

// Readouts
inline constexpr Rect Edrgb10 = client(103, 0, 72, 18);
inline constexpr Rect edrgb16 = client(175, 0, 55, 18);
inline constexpr Rect edRGB100 = client(103, 19, 72, 20);
inline constexpr Rect edBGR = client(175, 19, 55, 20);
inline constexpr Rect RadioGroup1 = client(174, 49, 56, 51);
// Its items, "盤面" (0, the dial's colour) and "文字" (1, the numerals'):
// the indicator, then the label.
constexpr Rect RadioGroup1Item(int index) { return {RadioGroup1.x + 6, RadioGroup1.y + 15 + 16 * index, 48, 16}; }

// Colour bars: each scroll bar sits 3, 2 inside its coloured panel.
inline constexpr Rect scbred = client(103 + 3, 40 + 2, 17, 85);
inline constexpr Rect scbgreen = client(126 + 3, 40 + 2, 17, 85);
inline constexpr Rect scbblue = client(149 + 3, 40 + 2, 17, 85);

// Buttons
inline constexpr Rect BitBtn2 = client(24, 104, 25, 25);  // time setting
inline constexpr Rect BitBtn1 = client(47, 104, 25, 25);  // "?": the About window
inline constexpr Rect bbtnpen = client(71, 104, 25, 25);  // the picker
inline constexpr Rect BitBtn3 = client(177, 104, 25, 25);  // quit (the door)
inline constexpr Rect bbtnIroPatan = client(205, 104, 25, 25);  // a new colour pattern
inline constexpr Rect CheckBox1 = client(7, 108, 17, 17);  // stay on top

// Points inside them.

// On the clock picture, inside the round shape and off the face's centre:
// where a right click opens the menu and a double click switches the layout.
inline constexpr Spot Image1Point{60, 70};
// Background of the face in its lower-left corner: outside the minute marks,
// clear of the numerals, the date box and every hand at any time.
inline constexpr Spot Image1Dial{kFrame + 20, kFrame + 95};
// The cell of the numeral 12 on the face.
inline constexpr Rect Image1Twelve = client(43, 5, 16, 16);
// The status bar's right part, away from its text.
inline constexpr Spot StatusBar1Right{kFrame + 300, kFrame + 138};
// The colour pattern's top-left square, and its middle (a press there drags the window).
inline constexpr Spot imgColorPatanFirstSquare{imgColorPatan.x + 5, imgColorPatan.y + 5};
inline constexpr Spot imgColorPatanMiddle{imgColorPatan.x + 65, imgColorPatan.y + 65};
// The red bar's down arrow: one click is one step down.
inline constexpr Spot scbredDownArrow{scbred.x + scbred.width / 2, scbred.y + scbred.height - 6};
// The blue bar's thumb while the bar stands at position 0 (blue 255): just
// below the up arrow.
inline constexpr Spot scbblueThumbAtTop{scbblue.x + 8, scbblue.y + 26};
// The radio group's second item, "文字" (the numerals' colour).
inline constexpr Spot RadioGroup1Mojiro = centre(RadioGroup1Item(1));
// Bare window background above the radio group: a press there drags the window.
inline constexpr Spot Background{kFrame + 200, kFrame + 43};

}  // namespace spots
}  // namespace zentik::e2e
