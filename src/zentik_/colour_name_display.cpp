/*
 * Keeps the readouts' tooltips in step with the selected slot's colour, rewriting them only when
 * it differs from the colour last shown.
 */
#include "zentik_/colour_name_display.h"

#include "zentik_/colour_name_text.h"

#include <QWidget>

#include <algorithm>

namespace zentik {

void ColourNameDisplay::follow(const ColorSlot* slot)
{
    const std::optional<TColor> colour = slot ? std::optional<TColor>(slot->Color) : std::nullopt;
    if (colour == shownFor_) // none at first, as the tooltips' hints alone say
        return;
    shownFor_ = colour;
    // Out-of-range components go to the nearer end: 300 becomes 255, -5 becomes 0.
    auto clamp = [](std::int32_t v) { return std::clamp<std::int32_t>(v, 0, 255); };
    name_ = slot ? colourNameText(clamp(slot->Red), clamp(slot->Green), clamp(slot->Blue)) : QString();
    for (auto& [readout, hint] : readouts_)
        readout->setToolTip(name_.isEmpty() ? hint : hint + QLatin1Char('\n') + name_);
}

} // namespace zentik
