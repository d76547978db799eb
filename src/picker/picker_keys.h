// The arrow keys while picking: the pointer moves by one device pixel, ten with Shift.
#pragma once

#include "colour/pointer_step.h"

#include <optional>

class QKeyEvent;

namespace zentik {

// The arrow a Qt key names, if any.
std::optional<ArrowKey> arrowKeyOf(int qtKey);

// Moves the pointer when key is an arrow key; true when the key was used (and is to
// be consumed), false for any other key.
bool movePointerForKey(const QKeyEvent& key);

} // namespace zentik
