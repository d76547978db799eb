// The screen colour picker's sample step.
#pragma once

#include "colour/colour.h"

#include <optional>

namespace zentik {

// Reads the pixel under the cursor's hot spot; holds nothing between calls.
class ScreenPixelReader {
public:
    virtual ~ScreenPixelReader() = default;
    // The pixel as 0x00BBGGRR, or nothing when it cannot be read.
    virtual std::optional<TColor> pixelUnderCursor() = 0;
};

// One picker tick: while picking, loads the pixel into the selected slot and moves the
// bars to match. A failed read counts as all bits set (white). Costs one flag test when off.
void tmrsyutokSample(bool Picking, ScreenPixelReader& reader, ColourState& state, const ColourBars& bars);

// A colour had otherwise (the portal's, the screen cast's) into the slot as a sample.
void loadSample(TColor value, ColourState& state, const ColourBars& bars);

} // namespace zentik
