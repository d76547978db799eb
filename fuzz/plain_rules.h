// What the fuzz targets compare the profile engine against: the same INI rules read one
// line at a time with nothing clever, and the pieces both targets share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zentik::fuzz {

inline constexpr std::size_t kMaxValue = 2047;

[[noreturn]] void Fail(const char* what);
void Check(bool condition, const char* what);

std::string_view Trim(std::string_view s);
std::string Lower(std::string_view s);
// What a read gives for the raw text after "=".
std::string Expected(std::string_view raw);

using Entries = std::map<std::pair<std::string, std::string>, std::string>; // read values
using Name = std::pair<std::string, std::string>;

Entries ReadAll(std::string_view text);
// Up to `most` entries spread evenly over all of them: reading every entry of a file of
// thousands through the engine would cost each input a rescan per entry.
std::vector<Entries::const_iterator> Spread(const Entries& entries, std::size_t most = 64);
Name NameOf(std::string_view section, std::string_view key);
bool Storable(std::string_view section, std::string_view key, std::string_view value);

// The integer a stored value reads as, worked out digit by digit in a wide type.
std::optional<std::int32_t> PlainInteger(std::string_view text);

// <file bytes> \x01 <section> \x01 <key> \x01 <value>, split at the last three \x01 bytes.
struct WriteCase {
    std::string fileBytes;
    std::string section;
    std::string key;
    std::string value;
};
WriteCase SplitInput(std::string_view input);

std::string Slurp(const std::string& path);
void Put(const std::string& path, std::string_view bytes);

// Outside one line the old bytes stay: what differs of the old text holds no line end.
bool ChangesOneLineAtMost(std::string_view before, std::string_view after);

} // namespace zentik::fuzz
