// Which language the program speaks for a list of UI languages, as Qt reports them.
#include "zentik_/language_choice.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using namespace zentik;

namespace {

struct Case {
    const char* name;
    std::vector<std::string> uiLanguages;
    Language expected;
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

class LanguageChoice : public ::testing::TestWithParam<Case> {};

TEST_P(LanguageChoice, FollowsTheFirstLanguageTheProgramSpeaks)
{
    EXPECT_EQ(chooseLanguage(GetParam().uiLanguages), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, LanguageChoice,
    ::testing::Values(
        // What QLocale::system().uiLanguages() gives for the usual settings.
        Case{"japanese", {"ja-JP", "ja-Jpan-JP", "ja"}, Language::Japanese},
        Case{"cLocale", {"C"}, Language::Japanese},
        Case{"posixLocale", {"POSIX"}, Language::Japanese},
        Case{"english", {"en-US", "en-Latn-US", "en"}, Language::English},
        Case{"british", {"en-GB", "en-Latn-GB", "en"}, Language::English},
        Case{"german", {"de-DE", "de-Latn-DE", "de"}, Language::English},
        Case{"englishBeforeJapanese", {"en", "en-Latn-US", "en-US", "ja", "ja-Jpan-JP", "ja-JP"}, Language::English},
        Case{"japaneseBeforeEnglish", {"ja", "ja-Jpan-JP", "ja-JP", "en"}, Language::Japanese},
        // A language the program lacks is passed over for the next one it has.
        Case{"germanThenJapanese", {"de", "de-Latn-DE", "ja", "ja-JP"}, Language::Japanese},
        Case{"germanThenEnglish", {"de", "en"}, Language::English},
        // Written other ways: case, underscores, codesets.
        Case{"upperCase", {"JA_JP"}, Language::Japanese},
        Case{"localeName", {"ja_JP.UTF-8"}, Language::Japanese},
        Case{"englishLocaleName", {"en_US.UTF-8"}, Language::English},
        Case{"cWithCodeset", {"C.UTF-8"}, Language::Japanese},
        // Not a prefix match: "jav" is Javanese, "eng" no language the program has.
        Case{"javanese", {"jv", "jav"}, Language::English},
        Case{"empty", {}, Language::Japanese}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
