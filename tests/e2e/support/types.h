// Plain value types shared by the end-to-end test support: screen rectangles,
// colours as a person sees them on the screen, and grabbed screen images.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace zentik::e2e {

using namespace std::chrono_literals;
using Millis = std::chrono::milliseconds;

// Default upper bound for every wait. Generous on purpose: waits return as
// soon as the condition holds, and a loaded two-core machine must not fail.
inline constexpr Millis kWaitTimeout = 20s;

// An X window id (kept free of Xlib's headers and their macros).
using WindowId = unsigned long;

// Screen rectangle: x, y of the top-left pixel, then width and height.
struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    int right() const { return x + width; }    // exclusive
    int bottom() const { return y + height; }  // exclusive
    bool contains(int px, int py) const { return px >= x && px < right() && py >= y && py < bottom(); }
    int centreX() const { return x + width / 2; }
    int centreY() const { return y + height / 2; }
    friend bool operator==(const Rect&, const Rect&) = default;
};
std::ostream& operator<<(std::ostream&, const Rect&);  // WxH+X+Y, as xwininfo writes it

// A colour as shown on the screen. Written as 0xRRGGBB (red in the high
// byte), the way colours are usually read off a screenshot; note that this is
// not the byte order of the program's TColor (0x00BBGGRR).
struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;

    static constexpr Rgb fromHex(std::uint32_t rrggbb)
    {
        return {std::uint8_t(rrggbb >> 16), std::uint8_t(rrggbb >> 8), std::uint8_t(rrggbb)};
    }
    constexpr std::uint32_t hex() const { return std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | b; }
    friend bool operator==(const Rgb&, const Rgb&) = default;
};
std::ostream& operator<<(std::ostream&, const Rgb&);  // #RRGGBB

// A grabbed piece of the screen; (0, 0) is the top-left pixel of the grab.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;  // row by row

    Rgb at(int x, int y) const { return pixels.at(std::size_t(y) * std::size_t(width) + std::size_t(x)); }
    int count(Rgb colour) const;
    // Writes a binary PPM (P6), a format any viewer opens; false on failure.
    bool writePpm(const std::filesystem::path& file) const;
};

}  // namespace zentik::e2e
