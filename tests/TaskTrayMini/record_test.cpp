// The icon record: its byte layout, the tip cut and what each SetIcon mode sends.
#include "support/fakes/fake_tray.h"
#include "tray_unit_test.h"

#include <string>

namespace zentik::test {
namespace {

// Checks the 88-byte icon record twice over: as the component holds it in IconData(), and as the
// fake shell recorded it on each call. le32 assembles a field from raw bytes, lowest first, so the
// layout is tested without relying on the record's own accessors. The base fixture restarts the
// unit before each test, which is why IDs such as 1 and 2 can be written as constants. Two
// parameterized suites vary the SetIcon mode and the tip, and the last test calls TrayTipPrefix
// directly.
std::uint32_t le32(const NotifyIconData::Bytes& b, std::size_t offset)
{
    // The top byte is cast before its shift because a value of 0x80 or more shifted by 24 does not
    // fit a signed int. The bytes 65 04 00 00 give 0x65 | 0x04 << 8 = 0x0465.
    return b[offset] | b[offset + 1] << 8 | b[offset + 2] << 16 | static_cast<std::uint32_t>(b[offset + 3]) << 24;
}

std::string repeat(const std::string& s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

// The log comes first because the owner is constructed with it. Tests build their component as a
// local, so it is destroyed before the owner and shell it was given.
class RecordTest : public TrayUnitTest {
protected:
    Log log;
    FakeOwner owner{"owner", log};
    FakeShell shell;
};

TEST_F(RecordTest, ConstructorPresetsSizeIdAndCallbackMessage)
{
    TTaskTrayMini first(owner, owner, shell);
    TTaskTrayMini second(owner, owner, shell);
    // The second instance is inspected, not the first, so that the ID field must hold 2 and a
    // constant 1 would be noticed.
    const auto& b = second.IconData().bytes();
    EXPECT_EQ(b.size(), 88u);
    EXPECT_EQ(le32(b, 0), 88u);
    EXPECT_EQ(le32(b, 8), 2u);
    EXPECT_EQ(le32(b, 16), 0x0465u);
    EXPECT_TRUE(shell.calls.empty());
}

TEST_F(RecordTest, SetIconFillsEveryFieldLittleEndian)
{
    TTaskTrayMini tray(owner, owner, shell);
    // The handle has four different byte values, so a swapped byte order shows up in the
    // comparison.
    tray.SetIcon(NIM_ADD, FakeIcon(0x11223344), "Velmora");
    ASSERT_EQ(shell.calls.size(), 1u);
    const auto& b = shell.calls[0].data.bytes();
    ASSERT_NE(TrayCallbackWindow, nullptr);
    const std::uint32_t hWnd = TrayCallbackWindow->Handle();
    EXPECT_NE(hWnd, 0u);

    // Six four-byte fields fill offsets 0 to 23, and the tip takes the remaining 64 bytes, 24 to
    // 87. The flags value 7 is 1 + 2 + 4: message, icon and tip are all marked as valid.
    const std::uint8_t head[24] = {
        88, 0, 0, 0,                                                  // cbSize
        std::uint8_t(hWnd), std::uint8_t(hWnd >> 8), std::uint8_t(hWnd >> 16), std::uint8_t(hWnd >> 24),
        1, 0, 0, 0,                                                   // uID
        7, 0, 0, 0,                                                   // uFlags
        0x65, 0x04, 0, 0,                                             // uCallbackMessage
        0x44, 0x33, 0x22, 0x11,                                       // hIcon
    };
    for (std::size_t i = 0; i < 24; ++i)
        EXPECT_EQ(b[i], head[i]) << "byte " << i;
    const std::string tip(reinterpret_cast<const char*>(b.data() + 24), 7);
    EXPECT_EQ(tip, "Velmora");
    // "Velmora" ends at offset 30, so offsets 31 to 87 must be zero; the first of them is also the
    // terminator.
    for (std::size_t i = 24 + 7; i < 88; ++i)
        EXPECT_EQ(b[i], 0) << "byte " << i;
    EXPECT_EQ(shell.calls[0].iconHandle, 0x11223344u);
}

struct ModeCase {
    std::uint8_t mode;
    const char* sent; // nullptr: nothing reaches the shell
};

// GoogleTest finds this overload by the parameter's type. The cast to int makes the mode print as
// a number, since a std::uint8_t would be streamed as a character.
void PrintTo(const ModeCase& value, std::ostream* os)
{
    *os << "mode " << int(value.mode);
}

// Only the parameter interface is added here. ::testing::Test already comes in through RecordTest,
// and deriving from TestWithParam as well would bring it in twice.
class SetIconModeTest : public RecordTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(SetIconModeTest, ModeChoosesTheShellCall)
{
    TTaskTrayMini tray(owner, owner, shell);
    tray.SetIcon(GetParam().mode, FakeIcon(77), "tip");
    if (GetParam().sent) {
        ASSERT_EQ(shell.calls.size(), 1u);
        EXPECT_EQ(shell.calls[0].what, GetParam().sent);
    } else {
        EXPECT_TRUE(shell.calls.empty());
    }
    // The record is filled whatever the mode.
    EXPECT_EQ(tray.IconData().uFlags(), 7u);
    EXPECT_EQ(tray.IconData().hIcon(), 77u);
    EXPECT_EQ(tray.IconData().szTip(), "tip");
    EXPECT_EQ(tray.IconData().hWnd(), TrayCallbackWindow->Handle());
}

// Mode 3 is the first value beyond add, modify and delete, and 255 is the largest the byte can
// hold; neither may reach the shell.
INSTANTIATE_TEST_SUITE_P(Modes, SetIconModeTest,
                         ::testing::Values(ModeCase{0, "add"}, ModeCase{1, "modify"}, ModeCase{2, "delete"},
                                           ModeCase{3, nullptr}, ModeCase{255, nullptr}));

TEST_F(RecordTest, AddModifyDeleteSendTheSameIconIdentity)
{
    TTaskTrayMini tray(owner, owner, shell);
    tray.SetIcon(NIM_ADD, FakeIcon(5), "a");
    tray.SetIcon(NIM_MODIFY, FakeIcon(6), "b");
    tray.SetIcon(NIM_DELETE, FakeIcon(6), "b");
    ASSERT_EQ(shell.calls.size(), 3u);
    // The shell recognises an icon by window handle and ID together, so a modify or delete with
    // another pair would miss the icon that was added.
    for (const ShellCall& call : shell.calls) {
        EXPECT_EQ(call.data.hWnd(), shell.calls[0].data.hWnd());
        EXPECT_EQ(call.data.uID(), 1u);
    }
    EXPECT_EQ(shell.calls[1].data.hIcon(), 6u);
    EXPECT_EQ(shell.calls[1].data.szTip(), "b");
}

// The tip is a std::string rather than a C string so that a case can carry an embedded NUL.
struct TipCase {
    const char* name;
    std::string tip;
    std::string stored;
};

void PrintTo(const TipCase& value, std::ostream* os)
{
    *os << value.name;
}

class TipTest : public RecordTest, public ::testing::WithParamInterface<TipCase> {};

TEST_P(TipTest, TipIsCutToWholeCharactersWithinSixtyThreeBytes)
{
    TTaskTrayMini tray(owner, owner, shell);
    tray.SetIcon(NIM_ADD, FakeIcon(1), GetParam().tip);
    const auto& b = shell.calls.at(0).data.bytes();
    const std::string& expected = GetParam().stored;
    // With at most 63 bytes the terminator checked below lies at offset 87 or earlier, still
    // inside the 88-byte record.
    ASSERT_LE(expected.size(), 63u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data() + 24), expected.size()), expected);
    EXPECT_EQ(b[24 + expected.size()], 0) << "the tip ends with a NUL byte";
    EXPECT_EQ(shell.calls[0].data.szTip(), expected);
}

const std::string A = "あ"; // three bytes in UTF-8
const std::string Emoji = "\xF0\x9F\x95\x92"; // four bytes

// The limit is 63 bytes plus a NUL. "x" and 21 three-byte characters make 64 bytes, so the last
// character goes as a whole and 1 + 60 = 61 remain. Sixty x and a four-byte character also make 64
// and fall back to 60, while 59 + 4 = 63 just fits. The length 8 given to std::string keeps the
// text after the NUL in the input. A lead byte without its continuation bytes counts as one byte,
// so 62 + 1 stays.
INSTANTIATE_TEST_SUITE_P(
    Tips, TipTest,
    ::testing::Values(
        TipCase{"Empty", "", ""},
        TipCase{"Short", "Velmora", "Velmora"},
        TipCase{"Exactly63Bytes", repeat("x", 63), repeat("x", 63)},
        TipCase{"Bytes64LoseTheLast", repeat("x", 63) + "y", repeat("x", 63)},
        TipCase{"Long", repeat("0123456789", 10), repeat("0123456789", 6) + "012"},
        TipCase{"WideCharsFillingExactly63", repeat(A, 21), repeat(A, 21)},
        TipCase{"WideCharCrossingTheLimitIsDropped", "x" + repeat(A, 21), "x" + repeat(A, 20)},
        TipCase{"TwoBytesOverTheLimit", "xy" + repeat(A, 21), "xy" + repeat(A, 20)},
        TipCase{"FourByteCharAtTheLimit", repeat("x", 60) + Emoji, repeat("x", 60)},
        TipCase{"FourByteCharEndingAt63", repeat("x", 59) + Emoji + "z", repeat("x", 59) + Emoji},
        TipCase{"StopsAtNul", std::string("Vel\0mora", 8), "Vel"},
        TipCase{"InvalidBytesCountAsSingleBytes", repeat("\xFF", 70), repeat("\xFF", 63)},
        TipCase{"LoneLeadByteIsOneByte", repeat("x", 62) + "\xE3" + "z", repeat("x", 62) + "\xE3"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecordTest, ShorterTipClearsTheOldOne)
{
    TTaskTrayMini tray(owner, owner, shell);
    // Mode 3 fills the record without calling the shell. The 40 z bytes occupy offsets 24 to 63,
    // so after "ab" any that survived would be found from offset 26 on.
    tray.SetIcon(3, FakeIcon(1), repeat("z", 40));
    tray.SetIcon(3, FakeIcon(1), "ab");
    const auto& b = tray.IconData().bytes();
    EXPECT_EQ(tray.IconData().szTip(), "ab");
    for (std::size_t i = 24 + 2; i < 88; ++i)
        EXPECT_EQ(b[i], 0) << "byte " << i;
}

TEST(TrayTipPrefix, NeverEndsInsideACharacter)
{
    // Every start offset of a mixed text against the byte limit.
    const std::string mixed = repeat("a" + A + "é" + Emoji, 8);
    // One group is 1 + 3 + 2 + 4 = 10 bytes and eight make 80. Dropping up to 11 from the end
    // leaves at least 69, so each input is longer than the limit. Six groups and the next "a"
    // reach 61 bytes; the three-byte character after them would end at 64, so the cut falls at 61.
    for (std::size_t skip = 0; skip < 12; ++skip) {
        const std::string_view tip = std::string_view(mixed).substr(0, mixed.size() - skip);
        const std::string_view cut = TrayTipPrefix(tip);
        EXPECT_LE(cut.size(), 63u);
        EXPECT_GE(cut.size(), 60u) << "at most three bytes of a character may be lost";
        if (cut.size() < tip.size()) {
            // The size check above keeps this index inside the tip. UTF-8 continuation bytes have
            // the form 10xxxxxx, so the mask 0xC0 leaves 0x80 exactly for them.
            const auto next = static_cast<unsigned char>(tip[cut.size()]);
            EXPECT_NE(next & 0xC0, 0x80) << "cut before a continuation byte at " << cut.size();
        }
    }
}

} // namespace
} // namespace zentik::test
