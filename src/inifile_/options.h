// The program's own options beyond the ten classic settings: the contrast verdict
// and the picker's magnifier. They live in a section of their own ("options"), which
// is written only once an option differs from its default, so a file saved with all
// defaults stays exactly the classic ten entries.
#pragma once

#include <string>

namespace zentik {

struct Options {
    bool contrast = true;  // the contrast verdict in the status bar
    bool magnifier = true; // the magnifier while picking
    friend bool operator==(const Options&, const Options&) = default;
};

// Missing or unreadable entries take their defaults; nothing is created.
Options LoadOptions(const std::string& path);

// Writes both entries when an option differs from its default, or when the file
// already holds one of them (so switching back to a default is kept too).
// Throws SettingsWriteError at the first refused write.
void SaveOptions(const std::string& path, const Options& options);

} // namespace zentik
