// Work that the first picture on the screen does not need, run once the window
// has been exposed and painted, so the clock appears without waiting for it.
#pragma once

#include <functional>

class QWidget;

namespace zentik {

// Runs `work` from the event loop after the window's first exposure (its first
// paint has then been sent). Runs it at once when the window is already exposed.
void afterFirstPaint(QWidget* window, std::function<void()> work);

} // namespace zentik
