// The desktop's restore token for the picker's screen cast: kept so that the next
// pick on a Wayland desktop starts without asking again. It has a section of its own
// ("screencast"), written only once there is a token or one is to be dropped, so a file
// that never held one loads and saves exactly as before.
#pragma once

#include <string>

namespace zentik {

// Whether a token is one the program keeps: 1 to 128 letters, digits, '-', '_' or '.'
// (a portal's tokens are UUIDs); anything else could change what the file holds.
bool IsCastToken(const std::string& token);

// The stored token, or "" when there is none or it is not a token.
std::string LoadCastToken(const std::string& path);

// Stores the token; "" drops a stored one. A value that is not a token is stored as "".
// Throws SettingsWriteError when the write is refused.
void SaveCastToken(const std::string& path, const std::string& token);

} // namespace zentik
