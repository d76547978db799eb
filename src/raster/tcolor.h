// The colour value every layer shares, and its conversion to and from 32-bit ARGB pixels.
#pragma once

#include <cstdint>

namespace zentik {

// 0x00BBGGRR: red in the low byte, green in the second, blue in the third.
using TColor = std::uint32_t;

// 0x00BBGGRR <-> 0xFFRRGGBB
constexpr std::uint32_t toRgb32(TColor c)
{
    return 0xFF000000u | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}
constexpr TColor fromRgb32(std::uint32_t p)
{
    return ((p >> 16) & 0xFFu) | (p & 0xFF00u) | ((p & 0xFFu) << 16);
}

} // namespace zentik
