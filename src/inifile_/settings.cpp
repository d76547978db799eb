/*
 * Moves the program state between memory and the profile file, one entry per number or flag.
 * Loading sends the stored position through the window and the monitor clamp, and the state keeps
 * what the window then reports. Saving takes the position from the window and the rest from the
 * state, and hands ten entries to a writer callback in a fixed order.
 */
#include "inifile_/settings.h"

#include "inifile_/profile.h"
#include "inifile_/profile_integer.h"
#include "inifile_/settings_writer.h"

namespace zentik {

namespace {

struct SlotDefaults {
    std::int32_t red;
    std::int32_t green;
    std::int32_t blue;
};

void LoadSlot(const std::string& path, const std::string& section, SlotDefaults defaults, ColorSlot& slot)
{
    const std::int32_t red = ReadProfileInteger(path, section, "red", defaults.red);
    const std::int32_t green = ReadProfileInteger(path, section, "green", defaults.green);
    const std::int32_t blue = ReadProfileInteger(path, section, "blue", defaults.blue);
    slot.set(red, green, blue); // stored as read and packed by plain 32-bit addition
}

} // namespace

SettingsWriteError::SettingsWriteError(const std::string& path)
    : std::runtime_error(path + " に書き込めません")
    , path_(path)
{
}

void LoadSettings(const std::string& path, SettingsWindow& window, const std::vector<MonitorSize>& monitors,
                  ProgramSettings& state)
{
    LoadSlot(path, "baniro", {136, 204, 255}, state.baniro);
    LoadSlot(path, "mojiro", {17, 153, 17}, state.mojiro);
    window.setTop(ReadProfileInteger(path, "mainform", "top", 0));
    window.setLeft(ReadProfileInteger(path, "mainform", "left", 0));
    ClampToMonitors(window, monitors);
    // Read back from the window, not from the file, so the state holds the position after the
    // clamp.
    state.SavedTop = window.Top();
    state.SavedLeft = window.Left();
    state.stay = ReadProfileBool(path, "formmein", "stay", false);
    ApplyStayOnTop(window, state.stay);
    // The default is true here and false for stay, the same pair SettingsSnapshot starts with.
    state.waid = ReadProfileBool(path, "formmein", "waid", true);
}

void SaveSettings(const std::string& path, const SettingsWindow& window, const ProgramSettings& state,
                  const ProfileWriter& write)
{
    // Each entry is a write of its own with no undo here: a refusal at "mainform" "top" throws
    // after the six colour entries have already been accepted.
    const auto put = [&](const char* section, const char* key, const std::string& value) {
        if (!write(path, section, key, value))
            throw SettingsWriteError(path);
    };
    const auto number = [](std::int32_t value) { return std::to_string(value); };
    const auto flag = [](bool value) { return std::string(value ? "1" : "0"); };

    put("baniro", "red", number(state.baniro.Red));
    put("baniro", "green", number(state.baniro.Green));
    put("baniro", "blue", number(state.baniro.Blue));
    put("mojiro", "red", number(state.mojiro.Red));
    put("mojiro", "green", number(state.mojiro.Green));
    put("mojiro", "blue", number(state.mojiro.Blue));
    // Where the window stands now, not where it was loaded.
    put("mainform", "top", number(window.Top()));
    put("mainform", "left", number(window.Left()));
    put("formmein", "stay", flag(state.stay));
    put("formmein", "waid", flag(state.waid));
}

void SaveSettings(const std::string& path, const SettingsWindow& window, const ProgramSettings& state)
{
    SaveSettings(path, window, state, WriteProfileString);
}

} // namespace zentik
