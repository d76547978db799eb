// Saves the settings from the last known state when the process ends through exit()
// without passing the program's own quit path. The toolkit ends the process that way
// when the connection to the X display breaks (many sessions end so at logout), and
// then no window can be asked for anything: what the save needs is kept up to date
// while the program runs and written with the plain settings code.
#pragma once

#include "inifile_/settings_snapshot.h"

#include <functional>
#include <string>

namespace zentik::LastStateSaver {

// From now on an exit() saves the last snapshot to the path settingsPath() gives then.
void arm(std::function<std::string()> settingsPath);
// The state as it is now; cheap enough for every clock tick.
void update(const SettingsSnapshot& snapshot);
// The program has ended the ordinary way (saved, or the user chose not to): save nothing.
void disarm();

} // namespace zentik::LastStateSaver
