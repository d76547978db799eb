// The settings: both colour slots, the window position, stay and waid.
#pragma once

#include "colour/colour.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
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

// The executable's path with its extension replaced by ".ini" (or ".ini" appended).
std::string SettingsPathFor(std::string_view executablePath);

// Integer reading: blanks skipped, "$"/"x"/"X"/"0x"/"0X" hexadecimal, else decimal.
std::optional<std::int32_t> ParseProfileInteger(std::string_view text);
std::int32_t ReadProfileInteger(const std::string& path, const std::string& section,
                                const std::string& key, std::int32_t defaultValue);
bool ReadProfileBool(const std::string& path, const std::string& section,
                     const std::string& key, bool defaultValue);

void ClampToMonitors(SettingsWindow& window, const std::vector<MonitorSize>& monitors);
void ApplyStayOnTop(SettingsWindow& window, bool stay);
void LoadSettings(const std::string& path, SettingsWindow& window,
                  const std::vector<MonitorSize>& monitors, ProgramSettings& state);
// Throws SettingsWriteError at the first refused write.
void SaveSettings(const std::string& path, const SettingsWindow& window, const ProgramSettings& state);

} // namespace zentik
