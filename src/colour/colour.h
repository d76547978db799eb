// Colour slots, the scroll-bar mapping and the four readouts.
// Platform-free: the widgets are reached through the small interfaces below.
#pragma once

#include "raster/tcolor.h"

#include <cstdint>
#include <string>

namespace zentik {

// Plain 32-bit packing, red + green * 256 + blue * 65536, wrapping like the
// 32-bit integer arithmetic it stands for (components outside 0..255 spill).
TColor packColor(std::int32_t red, std::int32_t green, std::int32_t blue);

struct ColorSlot {
    std::int32_t Red = 0;
    std::int32_t Green = 0;
    std::int32_t Blue = 0;
    TColor Color = 0;

    // Writes the three components and repacks Color.
    void set(std::int32_t red, std::int32_t green, std::int32_t blue);
};

// The two slots and which of them the bars and the picker edit.
struct ColourState {
    ColorSlot baniro;             // dial face
    ColorSlot mojiro;             // numerals
    std::int32_t ColorTarget = 0; // 0 baniro, 1 mojiro, anything else: none

    ColorSlot* selected();        // nullptr when ColorTarget is neither 0 nor 1
    const ColorSlot* selected() const;
};

// One vertical bar, 0..255. setPosition receives a value already clamped into 0..255.
class ScrollBar {
public:
    virtual ~ScrollBar() = default;
    virtual int position() const = 0;
    virtual void setPosition(int position) = 0;
};

// One readout box.
class TextBox {
public:
    virtual ~TextBox() = default;
    virtual std::string text() const = 0;
    virtual void setText(const std::string& text) = 0;
};

struct ColourBars {
    ScrollBar& red;
    ScrollBar& green;
    ScrollBar& blue;
};

struct ColourReadouts {
    TextBox& edrgb16;
    TextBox& edBGR;
    TextBox& Edrgb10;
    TextBox& edRGB100;
};

// Bar position <-> component, the same for all three channels; writes clamp into 0..255.
int clampBarPosition(std::int64_t position);
inline std::int32_t componentFromBar(int position) { return 255 - position; }

// Readout texts ("%.2x" upper case, "%d", "%.0f" of v/255*100), never locale-dependent.
std::string readoutRgb16(std::int32_t r, std::int32_t g, std::int32_t b);
std::string readoutBgr16(std::int32_t r, std::int32_t g, std::int32_t b);
std::string readoutRgb10(std::int32_t r, std::int32_t g, std::int32_t b);
std::string readoutRgb100(std::int32_t r, std::int32_t g, std::int32_t b);

// Writes text into box only when it differs from what the box holds.
void writeIfDifferent(TextBox& box, const std::string& text);

// Takes the bars into the selected slot (when takeBars) and rewrites the readouts.
void barToColor(ColourState& state, const ColourBars& bars, const ColourReadouts& readouts, bool takeBars);

// Sets the bars from the selected slot (position = 255 - component, clamped).
void colorToBar(const ColourState& state, const ColourBars& bars);

} // namespace zentik
