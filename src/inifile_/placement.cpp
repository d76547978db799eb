#include "inifile_/placement.h"

#include <algorithm>
#include <cstdint>

namespace zentik {

void ClampToMonitors(SettingsWindow& window, const std::vector<MonitorSize>& monitors)
{
    // With no monitor known there is nothing to measure against.
    if (monitors.empty())
        return;
    // The desktop is taken to start at 0, 0: the monitors side by side, as wide as all of
    // them together and as high as the lowest one. Only the right and bottom edges count.
    std::int64_t width = 0;
    std::int64_t height = monitors.front().height;
    for (const MonitorSize& monitor : monitors) {
        width += monitor.width;
        height = std::min<std::int64_t>(height, monitor.height);
    }
    // 64-bit sums: a stored position near the int range must not wrap round.
    const std::int64_t left = window.Left();
    const std::int64_t top = window.Top();
    const std::int64_t right = left + window.Width();
    const std::int64_t bottom = top + window.Height();
    if (right > width)
        window.setLeft(50);
    if (bottom > height)
        window.setTop(50);
}

void ApplyStayOnTop(SettingsWindow& window, bool stay)
{
    window.setTopmost(stay);
}

} // namespace zentik
