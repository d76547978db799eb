// The settings: both colour slots, the window position, stay and waid.
#pragma once

#include "colour/colour.h"
#include "inifile_/placement.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace zentik {

// The program state the settings load and save (owned by the main window unit).
struct ProgramSettings {
    ColorSlot& baniro;
    ColorSlot& mojiro;
    std::int32_t& SavedTop;
    std::int32_t& SavedLeft;
    bool& stay;
    bool& waid;
};

class SettingsWriteError : public std::runtime_error {
public:
    explicit SettingsWriteError(const std::string& path);
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

void LoadSettings(const std::string& path, SettingsWindow& window,
                  const std::vector<MonitorSize>& monitors, ProgramSettings& state);
// Throws SettingsWriteError at the first refused write.
void SaveSettings(const std::string& path, const SettingsWindow& window, const ProgramSettings& state);

} // namespace zentik
