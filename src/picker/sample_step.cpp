#include "picker/sample_step.h"

namespace zentik {

void tmrsyutokSample(bool Picking, ScreenPixelReader& reader, ColourState& state, const ColourBars& bars)
{
    if (!Picking)
        return;
    // The pixel is read before the slot is chosen; a sample with no slot
    // selected is read and then dropped.
    loadSample(reader.pixelUnderCursor().value_or(0xFFFFFFFFu), state, bars);
}

void loadSample(TColor value, ColourState& state, const ColourBars& bars)
{
    ColorSlot* slot = state.selected();
    if (!slot)
        return;
    // The top byte is ignored, so an unreadable pixel (all bits set) is white.
    slot->set(static_cast<std::int32_t>(value & 0xFFu),
              static_cast<std::int32_t>((value >> 8) & 0xFFu),
              static_cast<std::int32_t>((value >> 16) & 0xFFu));
    colorToBar(state, bars);
}

} // namespace zentik
