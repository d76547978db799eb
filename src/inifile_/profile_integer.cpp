/*
 * Turns stored profile text into a 32-bit integer or a truth value. ParseProfileInteger drops
 * leading spaces and chooses hexadecimal or decimal by the prefix; the two readers fall back to
 * the caller's default when the text is missing or does not parse as a whole.
 */
#include "inifile_/profile.h"
#include "inifile_/profile_integer.h"

namespace zentik {

namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::optional<std::int32_t> ParseHex(std::string_view digits)
{
    if (digits.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (char c : digits) {
        const int digit = HexDigit(c);
        if (digit < 0)
            return std::nullopt;
        value = value * 16 + static_cast<std::uint64_t>(digit);
        // Checking after each digit keeps the 64-bit value below 2^36, so it cannot wrap however
        // long the text is.
        if (value > 0xFFFFFFFFu)
            return std::nullopt;
    }
    // The 32-bit pattern read as signed: $FFFFFFFF is -1.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

std::optional<std::int32_t> ParseDecimal(std::string_view text)
{
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    constexpr std::int64_t kLimit = 2147483648; // the magnitude of the smallest value
    std::int64_t magnitude = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > kLimit)
            return std::nullopt;
    }
    // 2147483648 fits only with a minus sign, as the smallest 32-bit value.
    if (!negative && magnitude == kLimit)
        return std::nullopt;
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

} // namespace

std::optional<std::int32_t> ParseProfileInteger(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    // "0x1F" gives 31, and "$10" or "x10" gives 16. A sign is taken only before decimal digits:
    // "-$10" reaches ParseDecimal and fails at the '$'. Trailing spaces fail too.
    if (text.starts_with("0x") || text.starts_with("0X"))
        return ParseHex(text.substr(2));
    if (text.starts_with('$') || text.starts_with('x') || text.starts_with('X'))
        return ParseHex(text.substr(1));
    return ParseDecimal(text);
}

std::int32_t ReadProfileInteger(const std::string& path, const std::string& section, const std::string& key,
                                std::int32_t defaultValue)
{
    return ParseProfileInteger(ReadProfileString(path, section, key)).value_or(defaultValue);
}

bool ReadProfileBool(const std::string& path, const std::string& section, const std::string& key,
                     bool defaultValue)
{
    // A nonzero number such as "-1" or "$10" is true; a word such as "true" does not parse and
    // gives the default.
    return ReadProfileInteger(path, section, key, defaultValue ? 1 : 0) != 0;
}

} // namespace zentik
