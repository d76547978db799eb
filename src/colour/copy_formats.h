// The texts the clock's "コピー" menu puts on the clipboard for one colour.
#pragma once

#include "colour/colour.h"

#include <string>

namespace zentik {

enum class CopyFormat {
    Hex,    // "#RRGGBB"
    Rgb,    // "rgb(R, G, B)"
    Hsl,    // "hsl(H, S%, L%)", whole numbers
    Packed, // "0x00BBGGRR", the packed TColor
};

// The slot's components are taken as 0..255 (values from a hand-edited settings
// file outside that range are clamped, as the bars would do).
std::string copyText(const ColorSlot& slot, CopyFormat format);

} // namespace zentik
