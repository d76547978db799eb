#include "colour/picker.h"

namespace zentik {

void tmrsyutokSample(bool Picking, ScreenPixelReader& reader, ColourState& state, const ColourBars& bars)
{
    if (!Picking)
        return;
    // The pixel is read before the slot is chosen; a sample with no slot
    // selected is read and then dropped.
    const TColor value = reader.pixelUnderCursor().value_or(0xFFFFFFFFu);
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
