// The selected colour's name where a person reads it without a change of the window's
// layout: each readout's tooltip carries it under the readout's own hint.
#pragma once

#include "colour/colour.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

class QWidget;

namespace zentik {

class ColourNameDisplay {
public:
    // Each readout with its hint, the tooltip's first line.
    explicit ColourNameDisplay(std::vector<std::pair<QWidget*, QString>> readouts) : readouts_(std::move(readouts)) {}

    // Every tick and after every sample: the selected slot, or none. The name is looked
    // up only when the colour has changed.
    void follow(const ColorSlot* slot);

    // "≈ light sky blue", or empty while no slot is selected.
    QString name() const { return name_; }

private:
    std::vector<std::pair<QWidget*, QString>> readouts_;
    std::optional<TColor> shownFor_;
    QString name_;
};

} // namespace zentik
