// SaveSettings over an exchangeable entry writer, so the stop at the first refused
// write can be driven entry by entry.
#pragma once

#include "inifile_/settings.h"

#include <functional>

namespace zentik {

// Writes one entry; false when the write is refused.
using ProfileWriter = std::function<bool(const std::string& path, const std::string& section,
                                         const std::string& key, const std::string& value)>;

void SaveSettings(const std::string& path, const SettingsWindow& window, const ProgramSettings& state,
                  const ProfileWriter& write);

} // namespace zentik
