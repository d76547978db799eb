// Integer and Boolean values of the profile file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zentik {

// Integer reading: blanks skipped, "$"/"x"/"X"/"0x"/"0X" hexadecimal, else decimal.
std::optional<std::int32_t> ParseProfileInteger(std::string_view text);
std::int32_t ReadProfileInteger(const std::string& path, const std::string& section,
                                const std::string& key, std::int32_t defaultValue);
bool ReadProfileBool(const std::string& path, const std::string& section,
                     const std::string& key, bool defaultValue);

} // namespace zentik
