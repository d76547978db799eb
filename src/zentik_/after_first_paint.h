// Work that the first picture on the screen does not need, run once the window
// has been exposed and painted, so the clock appears without waiting for it.
#pragma once

#include <functional>

class QWidget;

namespace zentik {

// Runs `work` from the event loop after the window's first exposure (its first
// paint has then been sent), or one second after the call if no exposure comes by
// then. Runs it at once when the window is already exposed.
void afterFirstPaint(QWidget* window, std::function<void()> work);

} // namespace zentik
