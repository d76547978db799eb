// The INI text rules on in-memory text: what a read finds and the exact bytes a write leaves.
#include "inifile_/profile_text.h"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>

namespace zentik::ini {
namespace {

using namespace std::string_literals;

// Built twice: as it ships, and through the plain search of machines without SSE2.
#if defined(ZENTIK_INI_NO_SIMD)
#define INI_SUITE(name) Plain##name
#else
// The prefix tells the two builds apart in test names: IniReadRules becomes PlainIniReadRules in
// the build without SSE2.
#define INI_SUITE(name) name
#endif

// Readable names for table rows: the row's description as an identifier.
template <typename Case>
std::string RowName(const ::testing::TestParamInfo<Case>& info)
{
    // GoogleTest accepts only letters, digits and underscores in these names and wants them
    // unique. Other characters become underscores, and the index separates rows that would then
    // look alike: "plain entry" at index 0 turns into plain_entry_0.
    std::string name;
    // The cast matters because isalnum is undefined for a negative char.
    for (const char* p = info.param.what; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name + "_" + std::to_string(info.index);
}

// Joins the two steps of a read, finding the raw text and turning it into a value. A missing entry
// stays distinct from an empty one: the first gives nothing, the second an empty string.
std::optional<std::string> Read(std::string_view text, std::string_view section, std::string_view key)
{
    const auto raw = FindRawValue(text, section, key);
    if (!raw)
        return std::nullopt;
    return ValueFromRaw(*raw);
}

// text is a std::string so that rows can hold NUL bytes, while what is plain text for names and
// messages.
struct ReadCase {
    const char* what;
    std::string text;
    std::string section;
    std::string key;
    std::optional<std::string> expected; // nothing: missing
};

// Prints the description alone, as the texts may be binary or thousands of characters long.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.what; }

class IniReadRules : public ::testing::TestWithParam<ReadCase> {};

TEST_P(IniReadRules, FindsTheStoredValue)
{
    const ReadCase& c = GetParam();
    EXPECT_EQ(Read(c.text, c.section, c.key), c.expected) << c.what;
}

// A header is a line whose first character after blanks is "[" and that has a "]" later on; its
// name ends at the first "]". The first matching section is searched up to the next header, and
// later ones of the same name are ignored even if the key is missing. A NUL is not a blank, so
// "\0[a]" is no header. Blanks go before the cut: three blanks and 2050 letters give 2047 letters,
// where cutting first would leave 2044. In "1\0002" the escape is \000, followed by the digit 2.
const ReadCase kReadCases[] = {
    {"plain entry", "[a]\nk=v\n", "a", "k", "v"},
    {"letter case of names", "[BaNiRo]\nRED=5\n", "baniro", "red", "5"},
    {"letter case asked for", "[baniro]\nred=5\n", "BANIRO", "Red", "5"},
    {"blanks around names and value", "  [ baniro ]  \n \t red \t=  5  \n", "baniro", "red", "5"},
    {"blanks in the asked names", "[baniro]\nred=5\n", " baniro ", "\tred ", "5"},
    {"blanks inside a name count", "[a]\nk x=1\n", "a", "k", std::nullopt},
    {"name with a blank inside", "[a]\nk x=1\n", "a", "k x", "1"},
    {"first of repeated sections", "[a]\nk=1\n[A]\nk=2\n", "a", "k", "1"},
    {"only the first section counts", "[a]\nx=1\n[a]\nk=2\n", "a", "k", std::nullopt},
    {"first of repeated keys", "[a]\nk=1\nK=2\n", "a", "k", "1"},
    {"key of another section", "[a]\nx=1\n[b]\nk=2\n", "a", "k", std::nullopt},
    {"key before any section", "k=1\n[a]\n", "a", "k", std::nullopt},
    {"missing section", "[a]\nk=1\n", "b", "k", std::nullopt},
    {"empty text", "", "a", "k", std::nullopt},
    {"comment line", "[a]\n;k=1\n", "a", "k", std::nullopt},
    {"indented comment", "[a]\n  ; k=1\n", "a", "k", std::nullopt},
    {"semicolon inside a value", "[a]\nk=1 ; note\n", "a", "k", "1 ; note"},
    {"line without =", "[a]\nk\nk=2\n", "a", "k", "2"},
    {"empty value", "[a]\nk=\n", "a", "k", ""},
    {"blank value", "[a]\nk=   \n", "a", "k", ""},
    {"= inside the value", "[a]\nk=x=y\n", "a", "k", "x=y"},
    {"asked key with = never matches", "[a]\nk=x=y\n", "a", "k=x", std::nullopt},
    {"empty key", "[a]\n=7\n", "a", "", "7"},
    {"text after the header", "[a] trailing\nk=1\n", "a", "k", "1"},
    {"name ends at the first ]", "[a]b]\nk=1\n", "a", "k", "1"},
    {"[ without ] is no header", "[a]\n[b\nk=1\n", "a", "k", "1"},
    {"[ without ] is no entry either", "[a]\n[b=1\n", "a", "[b", std::nullopt},
    {"next header ends the section", "[a]\n[b]\nk=1\n", "a", "k", std::nullopt},
    {"[ inside a line is no header", "[x]\ntext [a]\nk=1\n", "a", "k", std::nullopt},
    {"indented header", "\t [a]\nk=1\n", "a", "k", "1"},
    {"CRLF line ends", "[a]\r\nk=v\r\nz=2\r\n", "a", "k", "v"},
    {"no final line end", "[a]\nk=v", "a", "k", "v"},
    {"byte-order mark", "\xEF\xBB\xBF[a]\nk=v\n", "a", "k", "v"},
    {"double quotes dropped", "[a]\nk=\"q r\"\n", "a", "k", "q r"},
    {"single quotes dropped", "[a]\nk=' q '\n", "a", "k", " q "},
    {"unmatched quotes kept", "[a]\nk=\"q'\n", "a", "k", "\"q'"},
    {"lone quote kept", "[a]\nk=\"\n", "a", "k", "\""},
    {"empty quotes", "[a]\nk=\"\"\n", "a", "k", ""},
    {"NUL before [ makes no header", "\0\0[\0]\n\0[a]\nk=1\n"s, "a", "k", std::nullopt},
    {"NUL bytes before the section", "\0\0[\0]\n\0\n[a]\nk=1\n"s, "a", "k", "1"},
    {"NUL bytes in a value", "[a]\nk=1\0002\n"s, "a", "k", "1\0002"s},
    {"binary noise inside the section", "[a]\n\xff\xfe[\x01=\n\0\0\0\nk=9\n"s, "a", "k", "9"},
    {"value cut to 2047", "[a]\nk=" + std::string(3000, 'x') + "\n", "a", "k", std::string(2047, 'x')},
    {"2047 characters kept", "[a]\nk=" + std::string(2047, 'y') + "\n", "a", "k", std::string(2047, 'y')},
    {"blanks go before the cut", "[a]\nk=   " + std::string(2050, 'z') + "\n", "a", "k", std::string(2047, 'z')},
};

#if defined(ZENTIK_INI_NO_SIMD)
// The prefix goes into the full test name, so these rows can be told from the same rows in the
// other build.
INSTANTIATE_TEST_SUITE_P(PlainSearch, IniReadRules, ::testing::ValuesIn(kReadCases), RowName<ReadCase>);
#else
INSTANTIATE_TEST_SUITE_P(Table, IniReadRules, ::testing::ValuesIn(kReadCases), RowName<ReadCase>);
#endif

// before and after hold the whole text, so a row also fails when a byte outside the edited entry
// changes.
struct WriteCase {
    const char* what;
    std::string before;
    std::string section;
    std::string key;
    std::string value;
    std::string after;
};

// As for the read rows, the description has to do; one value alone has 5000 characters.
void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.what; }

class IniWriteRules : public ::testing::TestWithParam<WriteCase> {};

// Applies the planned edit and compares all bytes. The value is then read from the expected text,
// which also checks the table against the read rules; a long value is expected cut there, though
// it is written whole.
TEST_P(IniWriteRules, LeavesExactlyTheseBytes)
{
    const WriteCase& c = GetParam();
    const auto edit = PlanWrite(c.before, c.section, c.key, c.value);
    // Must stop the test, since the next line dereferences the plan.
    ASSERT_TRUE(edit.has_value()) << c.what;
    EXPECT_EQ(edit->appliedTo(c.before), c.after) << c.what;
    // What was written reads back.
    EXPECT_EQ(Read(c.after, c.section, c.key), std::string(TrimBlanks(c.value).substr(0, kMaxValueLength)))
        << c.what;
}

// An existing value is replaced together with the blanks behind it, and the name, the blanks
// before the value and the line end stay: "  K = old  \r\n" becomes "  K = new\r\n". A new key
// goes after the last line of its section that isn't blank, comments included; a new section goes
// at the very end. Added lines copy the first line end in the text, or use LF if there is none. A
// last line without an end gets one first, even if it is a single NUL, but a lone byte-order mark
// does not.
const WriteCase kWriteCases[] = {
    {"new file", "", "a", "k", "v", "[a]\nk=v\n"},
    {"names and value lose their blanks", "", " a ", "\tk ", "  v  ", "[a]\nk=v\n"},
    {"value replaced where it stands", "[a]\nk=old\nz=1\n", "a", "k", "new", "[a]\nk=new\nz=1\n"},
    {"entry layout kept", "[a]\n  K = old  \r\nz=1\r\n", "a", "k", "new", "[a]\n  K = new\r\nz=1\r\n"},
    {"empty value filled", "[a]\nk=\n", "a", "k", "5", "[a]\nk=5\n"},
    {"value emptied", "[a]\nk=5\n", "a", "k", "", "[a]\nk=\n"},
    {"letter case of the file kept", "[BANIRO]\nRED=1\n", "baniro", "red", "2", "[BANIRO]\nRED=2\n"},
    {"new key after the section's last line", "[a]\nx=1\n[b]\ny=2\n", "a", "k", "v", "[a]\nx=1\nk=v\n[b]\ny=2\n"},
    {"blank lines closing a section stay after the new key", "[a]\nx=1\n\n\n[b]\n", "a", "k", "v",
     "[a]\nx=1\nk=v\n\n\n[b]\n"},
    {"new key in an empty section", "[a]\n[b]\n", "a", "k", "v", "[a]\nk=v\n[b]\n"},
    {"new key in an empty last section", "[a]\n\n", "a", "k", "v", "[a]\nk=v\n\n"},
    {"new key after a closing comment", "[a]\nx=1\n; b follows\n[b]\n", "a", "k", "v",
     "[a]\nx=1\n; b follows\nk=v\n[b]\n"},
    {"new key at an open end", "[a]\nx=1", "a", "k", "v", "[a]\nx=1\nk=v\n"},
    {"new key under a header at an open end", "[a]", "a", "k", "v", "[a]\nk=v\n"},
    {"new section at the end", "[a]\nx=1\n", "b", "k", "v", "[a]\nx=1\n[b]\nk=v\n"},
    {"new section after trailing blank lines", "[a]\n\n", "b", "k", "v", "[a]\n\n[b]\nk=v\n"},
    {"new section at an open end", "[a]\nx=1", "b", "k", "v", "[a]\nx=1\n[b]\nk=v\n"},
    {"CRLF file gets CRLF lines", "[a]\r\nx=1\r\n", "a", "k", "v", "[a]\r\nx=1\r\nk=v\r\n"},
    {"CRLF file gets a CRLF section", "[a]\r\nx=1\r\n", "b", "k", "v", "[a]\r\nx=1\r\n[b]\r\nk=v\r\n"},
    {"CRLF file at an open end", "[a]\r\nx=1", "b", "k", "v", "[a]\r\nx=1\r\n[b]\r\nk=v\r\n"},
    {"first line end decides", "[a]\nx=1\r\n", "b", "k", "v", "[a]\nx=1\r\n[b]\nk=v\n"},
    {"first of repeated sections", "[a]\nx=1\n[a]\nk=1\n", "a", "k", "2", "[a]\nx=1\nk=2\n[a]\nk=1\n"},
    {"first of repeated keys", "[a]\nk=1\nk=1\n", "a", "k", "2", "[a]\nk=2\nk=1\n"},
    {"key before any section is not the entry", "k=1\n", "a", "k", "2", "k=1\n[a]\nk=2\n"},
    {"lone byte-order mark", "\xEF\xBB\xBF", "a", "k", "v", "\xEF\xBB\xBF[a]\nk=v\n"},
    {"binary bytes kept", "\0\xff[a\n\0"s, "a", "k", "v", "\0\xff[a\n\0\n[a]\nk=v\n"s},
    {"long value written whole", "", "a", "k", std::string(5000, 'w'), "[a]\nk=" + std::string(5000, 'w') + "\n"},
};

#if defined(ZENTIK_INI_NO_SIMD)
// Runs the same table as the other build, so both searches are held to identical bytes.
INSTANTIATE_TEST_SUITE_P(PlainSearch, IniWriteRules, ::testing::ValuesIn(kWriteCases), RowName<WriteCase>);
#else
INSTANTIATE_TEST_SUITE_P(Table, IniWriteRules, ::testing::ValuesIn(kWriteCases), RowName<WriteCase>);
#endif

// Headers at every position of a 16-byte block, with and without blanks before them,
// and "[" inside lines next to them.
TEST(INI_SUITE(IniReadRules), HeadersAnywhereInTheText)
{
    // Forty paddings move the header through more than two blocks of 16 bytes, so it also falls on
    // both sides of a block border.
    for (std::size_t pad = 0; pad < 40; ++pad) {
        for (const std::string blanks : {"", " ", "\t ", "\r"}) {
            // At least one "#" stands before this "[a]", even at padding 0, so it can't be a
            // header. If it were taken for one, the read would return "inside".
            const std::string decoy = std::string(pad + 1, '#') + "[a]\nk=inside\n";
            const std::string header = blanks + "[a]\nk=" + std::to_string(pad) + "\n";
            // The expected number changes with the padding, which ties the value found to the
            // header placed in this round.
            EXPECT_EQ(Read(decoy + header, "a", "k"), std::to_string(pad)) << pad << " '" << blanks << "'";
            // The "x" puts text before the "[", so blanks between the two must not turn it into a
            // header.
            EXPECT_EQ(Read(std::string(pad, ' ') + "x" + blanks + "[a]\nk=1\n", "a", "k"), std::nullopt) << pad;
            // Here the padding is empty lines, so line starts follow one another directly up to
            // the header.
            EXPECT_EQ(Read(std::string(pad, '\n') + blanks + "[a]\nk=2\n", "a", "k"), "2") << pad;
            EXPECT_EQ(Read(std::string(pad + 1, '#') + "[b]\n" + blanks + "[a]\nk=3\n", "a", "k"), "3") << pad;
        }
    }
}

TEST(INI_SUITE(IniWriteRules), LongValueReadsBackCut)
{
    // The planned text is 5007 bytes long: 4 for the header line, 2 for "k=", 5000 for the value
    // and 1 for the line end. The cut to 2047 happens on reading, not on writing.
    const auto edit = PlanWrite("", "a", "k", std::string(5000, 'w'));
    ASSERT_TRUE(edit);
    EXPECT_EQ(Read(edit->appliedTo(""), "a", "k"), std::string(2047, 'w'));
}

TEST(INI_SUITE(IniWriteRules), RefusesWhatCannotBeStored)
{
    struct Case {
        std::string section, key, value;
    };
    // Each row would read back as something else. A line break ends the entry, "]" ends the
    // section name, and "k=x" with value "v" would be stored as "k=x=v" and read as k with "x=v".
    // A key starting with "[" is no entry, and " ;k" becomes a comment once its blank is trimmed.
    // The line break in "k\n" is refused, not trimmed as a blank.
    const Case refused[] = {
        {"a", "k", "two\nlines"},
        {"a", "k", "cr\rinside"},
        {"a", "k", "nul\0inside"s},
        {"a]", "k", "v"},
        {"a\nb", "k", "v"},
        {"a", "k=x", "v"},
        {"a", "[k", "v"},
        {"a", " ;k", "v"},
        {"a", "k\n", "v"},
    };
    for (const Case& c : refused) {
        EXPECT_FALSE(CanWrite(c.section, c.key, c.value)) << c.section << "/" << c.key;
        // Planning must refuse the same input as CanWrite, so a caller who skips the check still
        // gets no edit.
        EXPECT_FALSE(PlanWrite("[a]\nk=1\n", c.section, c.key, c.value).has_value()) << c.section << "/" << c.key;
    }
    // Blanks around names and values are no reason to refuse, as they are trimmed before storing.
    EXPECT_TRUE(CanWrite(" a ", " k ", " v "));
}

TEST(INI_SUITE(IniWriteRules), SameValueChangesNothing)
{
    const std::string text = "[a]\nk = 5\n";
    // An unchanged value still yields a plan, because having no plan means refusal. The blanks
    // around the 5 are trimmed before the comparison, and changes() tells the caller that the text
    // would stay the same.
    const auto same = PlanWrite(text, "A", "K", " 5 ");
    ASSERT_TRUE(same);
    EXPECT_FALSE(same->changes(text));
    const auto other = PlanWrite(text, "a", "k", "6");
    ASSERT_TRUE(other);
    EXPECT_TRUE(other->changes(text));
}

// Starts from an empty text and feeds each result into the next plan. The first key of a section
// creates it and the later ones line up below, so the order of the table is the order in the
// finished text.
TEST(INI_SUITE(IniWriteRules), TheTenSettingsFromNothing)
{
    const char* entries[][3] = {
        {"baniro", "red", "136"},   {"baniro", "green", "204"}, {"baniro", "blue", "255"},
        {"mojiro", "red", "17"},    {"mojiro", "green", "153"}, {"mojiro", "blue", "17"},
        {"mainform", "top", "0"},   {"mainform", "left", "0"},  {"formmein", "stay", "0"},
        {"formmein", "waid", "1"},
    };
    std::string text;
    for (const auto& e : entries) {
        // A plan fits the text it was made for, so it is applied before the next one is made.
        const auto edit = PlanWrite(text, e[0], e[1], e[2]);
        ASSERT_TRUE(edit);
        text = edit->appliedTo(text);
    }
    EXPECT_EQ(text,
              "[baniro]\nred=136\ngreen=204\nblue=255\n"
              "[mojiro]\nred=17\ngreen=153\nblue=17\n"
              "[mainform]\ntop=0\nleft=0\n"
              "[formmein]\nstay=0\nwaid=1\n");
    // Reads everything again after the last write, to show that later edits left the earlier
    // entries intact.
    for (const auto& e : entries)
        EXPECT_EQ(Read(text, e[0], e[1]), e[2]) << e[0] << "/" << e[1];
}

} // namespace
} // namespace zentik::ini
