/*
 * Turns a colour slot into the text for one clipboard format. The components are clamped first, so
 * the branches below work on values from 0 to 255; HSL is computed in floating point and rounded
 * to whole numbers at the end.
 */
#include "colour/copy_formats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zentik {

namespace {

struct Rgb {
    int r, g, b;
};

Rgb components(const ColorSlot& slot)
{
    auto clamp = [](std::int32_t v) { return static_cast<int>(std::clamp<std::int32_t>(v, 0, 255)); };
    return {clamp(slot.Red), clamp(slot.Green), clamp(slot.Blue)};
}

std::string hslText(const Rgb& c)
{
    const int max = std::max({c.r, c.g, c.b});
    const int min = std::min({c.r, c.g, c.b});
    const double l = (max + min) / 510.0;
    double h = 0.0;
    double s = 0.0;
    // For a grey, hue and saturation stay 0. Skipping it also keeps the divisor below from being
    // 0, which needs a lightness of exactly 0 or 1.
    if (max != min) {
        const double d = (max - min) / 255.0;
        s = d / (1.0 - std::fabs(2.0 * l - 1.0));
        // Adding 6 keeps the hue positive when blue exceeds green: 255, 0, 128 gives -0.502 + 6 =
        // 5.498, which is 330 degrees.
        if (max == c.r)
            h = 60.0 * std::fmod((c.g - c.b) / double(max - min) + 6.0, 6.0);
        else if (max == c.g)
            h = 60.0 * ((c.b - c.r) / double(max - min) + 2.0);
        else
            h = 60.0 * ((c.r - c.g) / double(max - min) + 4.0);
    }
    // A hue that rounds up to 360 is the same hue as 0.
    const long hue = std::lround(h) % 360;
    char text[48];
    std::snprintf(text, sizeof text, "hsl(%ld, %ld%%, %ld%%)", hue, std::lround(s * 100.0),
                  std::lround(l * 100.0));
    return text;
}

} // namespace

std::string copyText(const ColorSlot& slot, CopyFormat format)
{
    const Rgb c = components(slot);
    char text[48];
    switch (format) {
    case CopyFormat::Hex:
        std::snprintf(text, sizeof text, "#%02X%02X%02X", c.r, c.g, c.b);
        return text;
    case CopyFormat::Rgb:
        std::snprintf(text, sizeof text, "rgb(%d, %d, %d)", c.r, c.g, c.b);
        return text;
    case CopyFormat::Hsl:
        return hslText(c);
    case CopyFormat::Packed:
        // Clamped components cannot spill into the next byte, so the top byte stays 00.
        std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(packColor(c.r, c.g, c.b)));
        return text;
    }
    // Reached only by a value outside the enumerators.
    return {};
}

} // namespace zentik
