// Splits the screen of an X server into monitors of our choosing with RandR
// 1.5 (what "xrandr --setmonitor" does), so that programs started afterwards
// see several monitors on a headless server.
#pragma once

#include <string>
#include <vector>

namespace zentik::e2e::picker {

struct MonitorSpec {
    std::string name;
    int x = 0, y = 0, width = 0, height = 0;
};

// The first monitor takes over the screen's outputs and is the primary one;
// the others are outputless. Throws std::runtime_error when the server
// cannot do it (no RandR 1.5).
void setMonitors(const std::string& display, const std::vector<MonitorSpec>& monitors);

}  // namespace zentik::e2e::picker
