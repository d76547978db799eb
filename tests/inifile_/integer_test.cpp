// Reading integers and Booleans, and where the settings file lives.
#include "inifile_/profile.h"
#include "inifile_/profile_integer.h"
#include "inifile_/settings_path.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace zentik {
namespace {

struct IntegerCase {
    std::string text;
    std::optional<std::int32_t> expected; // nothing: invalid
};

// GoogleTest finds this by its name and parameter type and uses it in failure messages. The quotes
// make leading and trailing blanks visible.
void PrintTo(const IntegerCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class IniIntegerText : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(IniIntegerText, Parses)
{
    EXPECT_EQ(ParseProfileInteger(GetParam().text), GetParam().expected);
}

// Decimal text must fit a signed 32-bit integer, while hexadecimal text may fill all 32 bits and
// is taken as a bit pattern: "$FFFFFFFF" gives -1. Leading zeros neither mean octal nor count
// towards overflow, so "012" is 12. Leading spaces are skipped, but a tab, a trailing blank or a
// sign before a hexadecimal prefix makes the text invalid. The smallest value is spelled as a
// subtraction because 2147483648 does not fit an int, and the last row passes a length so that its
// NUL byte is kept.
const IntegerCase kIntegerCases[] = {
    {"0", 0},
    {"136", 136},
    {"-5", -5},
    {"+7", 7},
    {"-0", 0},
    {"012", 12},
    {"0000000000000000000042", 42},
    {"2147483647", 2147483647},
    {"-2147483648", -2147483647 - 1},
    {"2147483648", std::nullopt},
    {"-2147483649", std::nullopt},
    {"99999999999999999999", std::nullopt},
    {"0x1F", 31},
    {"0X1f", 31},
    {"$1F", 31},
    {"x1F", 31},
    {"X1F", 31},
    {"$ff", 255},
    {"0x0", 0},
    {"$FFFFFFFF", -1},
    {"0x80000000", -2147483647 - 1},
    {"0x7FFFFFFF", 2147483647},
    {"0x000000000001", 1},
    {"0x100000000", std::nullopt},
    {"$123456789", std::nullopt},
    {"   5", 5},
    {"   $10", 16},
    {"", std::nullopt},
    {"   ", std::nullopt},
    {"12abc", std::nullopt},
    {"+", std::nullopt},
    {"-", std::nullopt},
    {"0x", std::nullopt},
    {"$", std::nullopt},
    {"x", std::nullopt},
    {"-$10", std::nullopt},
    {"+0x10", std::nullopt},
    {" 5 ", std::nullopt},
    {"5 ", std::nullopt},
    {"\t5", std::nullopt},
    {"--5", std::nullopt},
    {"- 5", std::nullopt},
    {"0x1G", std::nullopt},
    {"1.0", std::nullopt},
    {"1e3", std::nullopt},
    {"true", std::nullopt},
    {std::string("1\0", 2), std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Table, IniIntegerText, ::testing::ValuesIn(kIntegerCases));

// Only a dot in the last path component starts an extension, and a slash, backslash or colon ends
// the component before it. In "/home/me/my.dir/zentik" the dot belongs to the folder, so ".ini" is
// appended; in "/a/b.c.d" only ".d" is replaced.
TEST(IniSettingsPath, ExtensionReplacedOrAppended)
{
    const std::pair<const char*, const char*> cases[] = {
        {"/opt/zentik.exe", "/opt/zentik.ini"},
        {"/home/me/my.dir/zentik", "/home/me/my.dir/zentik.ini"},
        {"/usr/bin/zentik", "/usr/bin/zentik.ini"},
        {"/a/b.c.d", "/a/b.c.ini"},
        {"zentik.exe", "zentik.ini"},
        {"zentik", "zentik.ini"},
        {"C:\\Tools\\zentik.exe", "C:\\Tools\\zentik.ini"},
        {"C:\\my.dir\\zentik", "C:\\my.dir\\zentik.ini"},
        {"C:zentik", "C:zentik.ini"},
        {"d.x:zentik", "d.x:zentik.ini"},
        {"/opt/zentik.", "/opt/zentik.ini"},
    };
    for (const auto& [executable, expected] : cases)
        EXPECT_EQ(SettingsPathFor(executable), expected) << executable;
}

// ini is built from dir and therefore has to be declared after it.
class IniReadValues : public ::testing::Test {
protected:
    test::TempDir dir;
    std::string ini = dir.file("zentik.ini");
};

TEST_F(IniReadValues, IntegerFromTheFileOrTheDefault)
{
    // No valid entry here holds 9, the default passed in most of the reads below, so a 9 can only
    // be the default.
    test::WriteFile(ini, "[n]\nhex = 0x1F\nbad=12abc\nquoted=\" 5 \"\nblanks=   -5   \nbig=2147483648\n");
    EXPECT_EQ(ReadProfileInteger(ini, "n", "hex", 9), 31);
    EXPECT_EQ(ReadProfileInteger(ini, "n", "bad", 9), 9);
    // Quotes keep the blanks inside, and a trailing blank makes the text invalid.
    EXPECT_EQ(ReadProfileInteger(ini, "n", "quoted", 9), 9);
    // The blanks around an unquoted value are removed before it is parsed, so the trailing ones do
    // no harm here.
    EXPECT_EQ(ReadProfileInteger(ini, "n", "blanks", 9), -5);
    // One past the largest value falls back to the default and is not clamped to 2147483647.
    EXPECT_EQ(ReadProfileInteger(ini, "n", "big", 9), 9);
    EXPECT_EQ(ReadProfileInteger(ini, "n", "missing", -3), -3);
    // A file that does not exist gives the default, just as a missing key does.
    EXPECT_EQ(ReadProfileInteger(dir.file("none.ini"), "n", "hex", 4), 4);
}

// Any integer other than zero is true, negative ones included. Text that is no integer gives the
// default, even when it spells a Boolean word.
TEST_F(IniReadValues, BooleanThroughInteger)
{
    test::WriteFile(ini, "[b]\ntwo=2\nminus=-1\nzero=0\nhex=$0\nword=true\nyes=yes\nempty=\n");
    // "word" and "missing" appear with both defaults, which shows that the result follows the
    // default and is not a fixed answer. The numeric rows use the opposite default, so they can't
    // pass by falling back.
    const struct {
        const char* key;
        bool defaultValue;
        bool expected;
    } cases[] = {
        {"two", false, true},   {"minus", false, true}, {"zero", true, false}, {"hex", true, false},
        {"word", false, false}, {"word", true, true},   {"yes", false, false}, {"empty", true, true},
        {"missing", true, true}, {"missing", false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadProfileBool(ini, "b", c.key, c.defaultValue), c.expected) << c.key << " " << c.defaultValue;
}

} // namespace
} // namespace zentik
