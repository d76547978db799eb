// The main window's place as the settings handle it: the monitor clamp and the topmost band.
#pragma once

#include <vector>

namespace zentik {

// What the settings need of the main window.
class SettingsWindow {
public:
    virtual ~SettingsWindow() = default;
    virtual int Top() const = 0;
    virtual int Left() const = 0;
    virtual void setTop(int top) = 0;   // moves the window at once
    virtual void setLeft(int left) = 0; // moves the window at once
    virtual int Width() const = 0;      // outer size
    virtual int Height() const = 0;
    // Into (true) or out of (false) the topmost band without moving, resizing or
    // activating the window; shows the window if it is hidden.
    virtual void setTopmost(bool topmost) = 0;
};

struct MonitorSize {
    int width;
    int height;
};

void ClampToMonitors(SettingsWindow& window, const std::vector<MonitorSize>& monitors);
void ApplyStayOnTop(SettingsWindow& window, bool stay);

} // namespace zentik
