// The options section: defaults, round trips, and a file of defaults left untouched.
#include "inifile_/options.h"
#include "inifile_/settings.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <string>

#include <sys/stat.h>

namespace zentik {
namespace {

using test::Exists;
using test::kDefaultFile;
using test::ReadFile;
using test::WriteFile;

// The folder has to exist before the path is built from it, hence the order of the two members.
class IniOptions : public ::testing::Test {
protected:
    test::TempDir dir;
    std::string ini = dir.file("zentik.ini");
};

// Saving the defaults where nothing is stored has nothing to record, so it must not bring a file
// into being.
TEST_F(IniOptions, WithoutAFileBothAreOnAndNothingIsCreated)
{
    EXPECT_EQ(LoadOptions(ini), (Options{true, true}));
    EXPECT_FALSE(Exists(ini));
    SaveOptions(ini, Options{});
    EXPECT_FALSE(Exists(ini));
}

TEST_F(IniOptions, DefaultsLeaveTheClassicFileByteForByte)
{
    WriteFile(ini, kDefaultFile);
    SaveOptions(ini, Options{});
    EXPECT_EQ(ReadFile(ini), kDefaultFile);
}

TEST_F(IniOptions, EachCombinationRoundTripsInItsOwnSection)
{
    // Both options on is left out because saving the defaults into a file without the section
    // writes nothing, and the text expected below would not appear.
    const Options combos[] = {{false, true}, {true, false}, {false, false}};
    for (const Options& o : combos) {
        // Starts again from the classic text, so each round has to create the section instead of
        // editing the one before.
        WriteFile(ini, kDefaultFile);
        SaveOptions(ini, o);
        EXPECT_EQ(LoadOptions(ini), o) << o.contrast << o.magnifier;
        // Both keys are written even when just one differs from its default.
        EXPECT_EQ(ReadFile(ini), kDefaultFile + "[options]\ncontrast=" + (o.contrast ? "1" : "0") +
                                     "\nmagnifier=" + (o.magnifier ? "1" : "0") + "\n");
    }
}

// Defaults can't be skipped once the section exists: the stored contrast=0 would win at the next
// load. The second save therefore has to write the 1.
TEST_F(IniOptions, SwitchingBackToADefaultIsSavedToo)
{
    WriteFile(ini, kDefaultFile);
    SaveOptions(ini, Options{false, true});
    SaveOptions(ini, Options{});
    EXPECT_EQ(LoadOptions(ini), Options{});
    EXPECT_EQ(ReadFile(ini), kDefaultFile + "[options]\ncontrast=1\nmagnifier=1\n");
}

TEST_F(IniOptions, ReadLikeTheOtherFlags)
{
    // Both options default to on, so "no" and the empty text read as true because they are no
    // integers. A false result can only come from a parsed zero, as in " 0", whose blank is
    // dropped.
    const struct {
        const char* text;
        bool value;
    } cases[] = {{"0", false}, {"1", true}, {"2", true}, {"-1", true}, {"0x0", false},
                 {"no", true}, {"", true},  {" 0", false}};
    for (const auto& c : cases) {
        WriteFile(ini, std::string("[options]\ncontrast=") + c.text + "\nmagnifier=" + c.text + "\n");
        EXPECT_EQ(LoadOptions(ini), (Options{c.value, c.value})) << '"' << c.text << '"';
    }
}

TEST_F(IniOptions, ARefusedWriteIsReported)
{
    // No write bit for anyone counts as read-only even for root.
    WriteFile(ini, kDefaultFile);
    ::chmod(ini.c_str(), 0444);
    // A refusal arrives as an exception here, unlike the false that WriteProfileString returns.
    EXPECT_THROW(SaveOptions(ini, Options{false, false}), SettingsWriteError);
    EXPECT_EQ(ReadFile(ini), kDefaultFile);
}

} // namespace
} // namespace zentik
