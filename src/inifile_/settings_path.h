// Where the settings file lives: beside the executable for a portable copy, else in the
// user's configuration folder. Worked out anew for every load and every save, so a
// renamed folder or a newly writable one is followed while the program runs.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zentik {

// The executable's path with its extension replaced by ".ini" (or ".ini" appended).
std::string SettingsPathFor(std::string_view executablePath);

// What the choice depends on, gathered from the file system and the environment.
struct SettingsPlace {
    bool besideExists = false;         // the file beside the executable exists
    bool besideFolderWritable = false; // its folder can take a new file
    std::optional<std::string> xdgConfigHome; // $XDG_CONFIG_HOME, when set
    std::string home;                  // the user's home folder
};

// The file beside the executable when it exists or its folder is writable (a portable
// copy); otherwise zentik/zentik.ini in the XDG configuration folder, which is
// $XDG_CONFIG_HOME when that is an absolute path and ~/.config otherwise.
std::string ChooseSettingsPath(const std::string& besidePath, const SettingsPlace& place);

// The running executable's path as it is now (a renamed folder included); falls back
// to `knownPath` when the system cannot tell.
std::string ExecutablePathNow(std::string_view knownPath);

// ChooseSettingsPath for this executable, with the facts read now.
std::string SettingsPathNow(std::string_view executablePath);

// Creates the missing folders above the settings file (mode 0700, the user's own), so
// the first save into the configuration folder can make the file. False when a folder
// cannot be made; the save then reports the refused write.
bool CreateSettingsFolder(const std::string& settingsPath);

} // namespace zentik
