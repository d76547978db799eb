/*
 * Keeps one validated token in an INI profile; the same check guards both directions, so text that
 * fails it is neither returned by a load nor written by a save.
 */
#include "inifile_/cast_token.h"

#include "inifile_/profile.h"
#include "inifile_/settings.h"

#include <algorithm>

namespace zentik {

namespace {

constexpr const char* kSection = "screencast";
constexpr const char* kKey = "restore_token";
constexpr std::size_t kMaxLength = 128;

} // namespace

bool IsCastToken(const std::string& token)
{
    if (token.empty() || token.size() > kMaxLength)
        return false;
    // Explicit ranges keep the test independent of the locale, unlike std::isalnum.
    return std::all_of(token.begin(), token.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_'
               || c == '.';
    });
}

std::string LoadCastToken(const std::string& path)
{
    std::string token = ReadProfileString(path, kSection, kKey);
    return IsCastToken(token) ? token : std::string();
}

void SaveCastToken(const std::string& path, const std::string& token)
{
    const std::string value = IsCastToken(token) ? token : std::string();
    // Nothing to keep and nothing kept: the file stays as it is.
    if (value.empty() && ReadProfileString(path, kSection, kKey).empty())
        return;
    // Compares with the stored text itself rather than with LoadCastToken, which would report a
    // malformed entry as empty and so leave it in the file.
    if (ReadProfileString(path, kSection, kKey) == value)
        return;
    if (!WriteProfileString(path, kSection, kKey, value))
        throw SettingsWriteError(path);
}

} // namespace zentik
