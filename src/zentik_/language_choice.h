// Which of the program's two languages to speak, from the user's UI languages in their
// order of preference (QLocale::system().uiLanguages(): LANGUAGE, LC_ALL, LC_MESSAGES, LANG).
#pragma once

#include <string>
#include <vector>

namespace zentik {

enum class Language {
    Japanese, // the program's own texts
    English,  // the English translation
};

// The first entry the program speaks decides: Japanese ("ja", "ja-JP", ...) or English
// ("en", "en-GB", ...). The C and POSIX locales keep the program's own Japanese. Other
// languages are passed over; a list with neither language gets English, which more of
// its readers will understand than Japanese.
Language chooseLanguage(const std::vector<std::string>& uiLanguages);

} // namespace zentik
