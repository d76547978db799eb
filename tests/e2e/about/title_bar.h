// The window manager's title bar of a managed window: where its buttons are,
// so a test can press them as a person does.
#pragma once

#include "support/types.h"

#include <optional>
#include <string>

namespace zentik::e2e::about {

// Screen rectangle of the rightmost button on the title bar of the frame
// round `client` (openbox puts the close button last); std::nullopt when the
// window has no frame with buttons.
std::optional<Rect> closeButton(const std::string& display, WindowId client);

}  // namespace zentik::e2e::about
