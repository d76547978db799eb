/*
 * Goes through the user's tags in order, reduces each to its language part and stops at the first
 * one the program speaks.
 */
#include "zentik_/language_choice.h"

#include <string_view>

namespace zentik {

namespace {

// "ja", "ja-JP", "ja_JP.UTF-8": the language part, before any region, script or codeset.
std::string_view languagePart(std::string_view tag)
{
    return tag.substr(0, tag.find_first_of("-_.@"));
}

// Only a is folded to lower case, so b must be given in lower case; "JA" matches "ja" this way.
bool sameLetters(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const char x = (a[i] >= 'A' && a[i] <= 'Z') ? char(a[i] - 'A' + 'a') : a[i];
        if (x != b[i])
            return false;
    }
    return true;
}

} // namespace

Language chooseLanguage(const std::vector<std::string>& uiLanguages)
{
    // No preference at all keeps Japanese, unlike a list naming only other languages.
    if (uiLanguages.empty())
        return Language::Japanese;
    for (const std::string& tag : uiLanguages) {
        const std::string_view language = languagePart(tag);
        if (sameLetters(language, "ja") || sameLetters(language, "c") || sameLetters(language, "posix"))
            return Language::Japanese;
        if (sameLetters(language, "en"))
            return Language::English;
    }
    return Language::English;
}

} // namespace zentik
