#include "colour/colour.h"

#include <charconv>
#include <cmath>

namespace zentik {

TColor packColor(std::int32_t red, std::int32_t green, std::int32_t blue)
{
    // Unsigned arithmetic gives the 32-bit wrap-around without signed overflow.
    return static_cast<std::uint32_t>(red) + static_cast<std::uint32_t>(green) * 256u
        + static_cast<std::uint32_t>(blue) * 65536u;
}

void ColorSlot::set(std::int32_t red, std::int32_t green, std::int32_t blue)
{
    Red = red;
    Green = green;
    Blue = blue;
    Color = packColor(red, green, blue);
}

ColorSlot* ColourState::selected()
{
    switch (ColorTarget) {
    case 0: return &baniro;
    case 1: return &mojiro;
    default: return nullptr;
    }
}

const ColorSlot* ColourState::selected() const
{
    return const_cast<ColourState*>(this)->selected();
}

int clampBarPosition(std::int64_t position)
{
    if (position < 0)
        return 0;
    if (position > 255)
        return 255;
    return static_cast<int>(position);
}

namespace {

// Upper-case hexadecimal, at least two digits. A negative value shows its
// 32-bit two's-complement pattern, as the original formatter did.
void appendHex(std::string& out, std::int32_t v)
{
    char buf[8];
    auto res = std::to_chars(buf, buf + sizeof buf, static_cast<std::uint32_t>(v), 16);
    const auto len = static_cast<std::size_t>(res.ptr - buf);
    if (len < 2)
        out += '0';
    for (std::size_t i = 0; i < len; ++i) {
        const char c = buf[i];
        out += (c >= 'a' && c <= 'f') ? static_cast<char>(c - 'a' + 'A') : c;
    }
}

void appendDecimal(std::string& out, std::int64_t v)
{
    char buf[24];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, res.ptr);
}

// v/255*100 rounded to the nearest integer. 20v/51 is never a half-way value
// for an integer v, so the tie rule cannot matter; rounding to an integer
// first also keeps "-0" out of the text.
std::int64_t percentOf(std::int32_t v)
{
    const double p = static_cast<double>(v) / 255.0 * 100.0;
    return std::llround(p);
}

} // namespace

std::string readoutRgb16(std::int32_t r, std::int32_t g, std::int32_t b)
{
    std::string s;
    appendHex(s, r);
    appendHex(s, g);
    appendHex(s, b);
    return s;
}

std::string readoutBgr16(std::int32_t r, std::int32_t g, std::int32_t b)
{
    return readoutRgb16(b, g, r);
}

std::string readoutRgb10(std::int32_t r, std::int32_t g, std::int32_t b)
{
    std::string s;
    appendDecimal(s, r);
    s += ',';
    appendDecimal(s, g);
    s += ',';
    appendDecimal(s, b);
    return s;
}

std::string readoutRgb100(std::int32_t r, std::int32_t g, std::int32_t b)
{
    std::string s;
    appendDecimal(s, percentOf(r));
    s += ',';
    appendDecimal(s, percentOf(g));
    s += ',';
    appendDecimal(s, percentOf(b));
    return s;
}

void writeIfDifferent(TextBox& box, const std::string& text)
{
    // Leaving an unchanged box alone keeps its caret and selection.
    if (box.text() != text)
        box.setText(text);
}

void barToColor(ColourState& state, const ColourBars& bars, const ColourReadouts& readouts, bool takeBars)
{
    ColorSlot* slot = state.selected();
    if (!slot)
        return;
    if (takeBars) {
        // Read one bar after the other: red, green, blue.
        const std::int32_t red = componentFromBar(bars.red.position());
        const std::int32_t green = componentFromBar(bars.green.position());
        const std::int32_t blue = componentFromBar(bars.blue.position());
        slot->set(red, green, blue);
    }
    const std::int32_t r = slot->Red;
    const std::int32_t g = slot->Green;
    const std::int32_t b = slot->Blue;
    writeIfDifferent(readouts.edrgb16, readoutRgb16(r, g, b));
    writeIfDifferent(readouts.edBGR, readoutBgr16(r, g, b));
    writeIfDifferent(readouts.Edrgb10, readoutRgb10(r, g, b));
    writeIfDifferent(readouts.edRGB100, readoutRgb100(r, g, b));
}

void colorToBar(const ColourState& state, const ColourBars& bars)
{
    const ColorSlot* slot = state.selected();
    if (!slot)
        return;
    // 64-bit so that 255 - component cannot overflow for any loaded value.
    bars.red.setPosition(clampBarPosition(255 - static_cast<std::int64_t>(slot->Red)));
    bars.green.setPosition(clampBarPosition(255 - static_cast<std::int64_t>(slot->Green)));
    bars.blue.setPosition(clampBarPosition(255 - static_cast<std::int64_t>(slot->Blue)));
}

} // namespace zentik
