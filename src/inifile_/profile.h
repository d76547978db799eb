// A profile-file (INI) engine with the semantics of the private-profile functions:
// reads never create anything; a write replaces one value where it stands and keeps
// every other byte of the file. Each write replaces the file atomically.
#pragma once

#include <string>

namespace zentik {

// The stored text of (section, key), or "" when the file, section or key is missing.
// At most 2047 characters of a value are returned.
std::string ReadProfileString(const std::string& path, const std::string& section,
                              const std::string& key);

// Sets (section, key) to value, creating the file, section and key as needed.
// Returns false when the write is refused (the file, or for a new file its folder,
// is not writable, or the replacement could not be completed); the file is then unchanged.
bool WriteProfileString(const std::string& path, const std::string& section,
                        const std::string& key, const std::string& value);

} // namespace zentik
