// Loading and saving the ten settings, the monitor clamp and the stay-on-top call.
#include "inifile_/profile.h"
#include "inifile_/settings.h"
#include "inifile_/settings_writer.h"
#include "state_holder.h"
#include "support/fakes/fake_window.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <sys/stat.h>

namespace zentik {
namespace {

using test::FakeWindow;
using test::kDefaultFile;
using test::ReadFile;
using test::StateHolder;
using test::WriteFile;

// These hold sizes without positions. By the clamp cases below the fake window is 370 wide and 153
// high: on this monitor 1920 - 370 = 1550 is the largest left that stays, and 1080 - 153 = 927 the
// largest top.
const std::vector<MonitorSize> kOneMonitor {{1920, 1080}};
const std::vector<MonitorSize> kTwoMonitors {{1920, 1080}, {1280, 1024}};

// googletest builds a new fixture for each test, so each starts with an empty folder, a new fake
// window and unloaded state. Members are built in declaration order, and `ini` asks `dir` for its
// path, so `dir` must stay first.
class IniSettings : public ::testing::Test {
protected:
    test::TempDir dir;
    std::string ini = dir.file("zentik.ini");
    FakeWindow window;
    StateHolder held;

    // Reads whatever is at `ini` when called, so a test that wants a file writes it first; without
    // one this is the missing-file case.
    void load(const std::vector<MonitorSize>& monitors = kOneMonitor)
    {
        LoadSettings(ini, window, monitors, held.state);
    }
};

// The window is moved off the origin, and StateHolder starts with a saved place of -1 and waid
// false, so the zeros and the true below can only come from the load. moveTo adds nothing to
// `calls`, which leaves just the load's own three entries.
TEST_F(IniSettings, WithoutAFileEverythingTakesItsDefaultAndNoFileAppears)
{
    window.moveTo(400, 300);
    load();
    EXPECT_EQ(held.baniro.Red, 136);
    EXPECT_EQ(held.baniro.Green, 204);
    EXPECT_EQ(held.baniro.Blue, 255);
    // Red sits in the low byte: 136 is 0x88, 204 is 0xCC one byte up, and 255 is 0xFF two bytes
    // up.
    EXPECT_EQ(held.baniro.Color, 0x00FFCC88u);
    EXPECT_EQ(held.mojiro.Red, 17);
    EXPECT_EQ(held.mojiro.Green, 153);
    EXPECT_EQ(held.mojiro.Blue, 17);
    EXPECT_EQ(held.mojiro.Color, 0x00119911u);
    EXPECT_EQ(window.Top(), 0);
    EXPECT_EQ(window.Left(), 0);
    EXPECT_EQ(held.SavedTop, 0);
    EXPECT_EQ(held.SavedLeft, 0);
    EXPECT_FALSE(held.stay);
    EXPECT_TRUE(held.waid);
    EXPECT_EQ(window.calls, (std::vector<std::string>{"top 0", "left 0", "topmost off"}));
    EXPECT_TRUE(dir.entries().empty());
}

// Components are neither clamped nor masked. Red 300 is 0x12C, so its high bit spills into green's
// byte and the sum stays 300; red -5 wraps to 0xFFFFFFFB as an unsigned value.
TEST_F(IniSettings, ComponentsAreStoredAsReadAndPackedByPlainAddition)
{
    WriteFile(ini, "[baniro]\nred=300\ngreen=0\nblue=0\n[mojiro]\nred=-5\ngreen=0\nblue=0\n");
    load();
    EXPECT_EQ(held.baniro.Red, 300);
    EXPECT_EQ(held.baniro.Color, 300u);
    EXPECT_EQ(held.mojiro.Red, -5);
    EXPECT_EQ(held.mojiro.Color, 0xFFFFFFFBu);
}

TEST_F(IniSettings, EachValueFallsBackOnItsOwn)
{
    // Three hex prefixes are read (0x, $ and x), and $FFFFFFFF wraps to -1. A leading zero does
    // not mean octal, so 012 is 12. Trailing letters, an empty value, a sign before $ and a lone
    // sign all give that key's default without disturbing its neighbours.
    WriteFile(ini, "[baniro]\nred=0x1F\ngreen=12abc\nblue=$FFFFFFFF\n"
                   "[mojiro]\nred=012\ngreen=\nblue=x1F\n"
                   "[mainform]\ntop=-$10\nleft=+\n"
                   "[formmein]\nstay=-1\nwaid=abc\n");
    load();
    EXPECT_EQ(held.baniro.Red, 31);
    EXPECT_EQ(held.baniro.Green, 204);
    EXPECT_EQ(held.baniro.Blue, -1);
    EXPECT_EQ(held.mojiro.Red, 12);
    EXPECT_EQ(held.mojiro.Green, 153);
    EXPECT_EQ(held.mojiro.Blue, 31);
    EXPECT_EQ(window.Top(), 0);
    EXPECT_EQ(window.Left(), 0);
    EXPECT_TRUE(held.stay);
    EXPECT_TRUE(held.waid);
}

// Any number but zero counts as true, so 2 and -1 switch stay on and $0 switches waid off. Words
// are not numbers, not even "true" or "no": they give the default, false for stay and true for
// waid. The state is reused between cases, so each load must overwrite both flags.
TEST_F(IniSettings, StayAndWaidTexts)
{
    const struct {
        const char* stay;
        const char* waid;
        bool stayRead;
        bool waidRead;
    } cases[] = {
        {"2", "0", true, false},   {"-1", "1", true, true},  {"true", "abc", false, true},
        {"yes", "no", false, true}, {"0", "2", false, true}, {"1", "$0", true, false},
    };
    for (const auto& c : cases) {
        WriteFile(ini, std::string("[formmein]\nstay=") + c.stay + "\nwaid=" + c.waid + "\n");
        FakeWindow fresh;
        LoadSettings(ini, fresh, kOneMonitor, held.state);
        EXPECT_EQ(held.stay, c.stayRead) << c.stay;
        EXPECT_EQ(held.waid, c.waidRead) << c.waid;
        EXPECT_EQ(fresh.calls.back(), c.stayRead ? "topmost on" : "topmost off") << c.stay;
    }
}

// Top fits, as 900 + 153 = 1053 is within 1080, but 1551 + 370 = 1921 is one past 1920. The left
// is therefore set twice, first as read and then to 50, and the saved place is taken after that
// second move.
TEST_F(IniSettings, LoadMovesTopThenLeftClampsAndAppliesStayAtOnce)
{
    WriteFile(ini, "[mainform]\ntop=900\nleft=1551\n[formmein]\nstay=1\n");
    load();
    EXPECT_EQ(window.calls, (std::vector<std::string>{"top 900", "left 1551", "left 50", "topmost on"}));
    EXPECT_EQ(held.SavedTop, 900);
    EXPECT_EQ(held.SavedLeft, 50);
    EXPECT_TRUE(held.stay);
}

// With two monitors the smaller height, 1024, is the limit, so a bottom edge at 1053 sends top to
// 50. The negative left is kept.
TEST_F(IniSettings, SavedPositionIsTheClampedOne)
{
    WriteFile(ini, "[mainform]\ntop=900\nleft=-500\n");
    load(kTwoMonitors);
    EXPECT_EQ(held.SavedTop, 50);
    EXPECT_EQ(held.SavedLeft, -500);
    EXPECT_EQ(window.Top(), 50);
    EXPECT_EQ(window.Left(), -500);
}

struct ClampCase {
    const char* what;
    std::vector<MonitorSize> monitors;
    int left, top;
    int expectedLeft, expectedTop;
};

// The limits are the sum of the widths and the smallest height, whatever the monitors' order: 1920
// + 1280 - 370 = 2830 and 1024 - 153 = 871 are the largest values that stay. The case at the int
// limit needs the edge computed in a wider type or by subtraction, since adding 370 would
// overflow.
TEST(IniClampToMonitors, OnlyRightAndBottomEdgesCount)
{
    const ClampCase cases[] = {
        {"right edge on the screen edge stays", kOneMonitor, 1550, 0, 1550, 0},
        {"one pixel further goes to 50", kOneMonitor, 1551, 0, 50, 0},
        {"bottom edge on the screen edge stays", kOneMonitor, 0, 927, 0, 927},
        {"one pixel lower goes to 50", kOneMonitor, 0, 928, 0, 50},
        {"both at once", kOneMonitor, 5000, 5000, 50, 50},
        {"negative left and top stay", kOneMonitor, -500, -500, -500, -500},
        {"widths add up", kTwoMonitors, 2830, 0, 2830, 0},
        {"beyond the summed width", kTwoMonitors, 2831, 0, 50, 0},
        {"the lowest monitor decides the height", kTwoMonitors, 0, 900, 0, 50},
        {"fits the lowest monitor", kTwoMonitors, 0, 871, 0, 871},
        {"first monitor lower than the second", {{1280, 1024}, {1920, 1080}}, 0, 872, 0, 50},
        {"no overflow near the int limit", kOneMonitor, 2147483647, 2147483647, 50, 50},
        {"no monitor known: nothing moves", {}, 9999, 9999, 9999, 9999},
    };
    for (const ClampCase& c : cases) {
        FakeWindow window;
        window.moveTo(c.left, c.top);
        ClampToMonitors(window, c.monitors);
        EXPECT_EQ(window.Left(), c.expectedLeft) << c.what;
        EXPECT_EQ(window.Top(), c.expectedTop) << c.what;
    }
}

// Left is handled before top. After the first call the window stands at 50, 50, which fits, so the
// second call must not touch it.
TEST(IniClampToMonitors, TouchesOnlyWhatItMoves)
{
    FakeWindow window;
    window.moveTo(1551, 928);
    ClampToMonitors(window, kOneMonitor);
    EXPECT_EQ(window.calls, (std::vector<std::string>{"left 50", "top 50"}));
    window.calls.clear();
    ClampToMonitors(window, kOneMonitor);
    EXPECT_TRUE(window.calls.empty());
}

TEST(IniApplyStayOnTop, SetsTheTopmostBand)
{
    FakeWindow window;
    ApplyStayOnTop(window, true);
    ApplyStayOnTop(window, false);
    EXPECT_EQ(window.calls, (std::vector<std::string>{"topmost on", "topmost off"}));
}

TEST_F(IniSettings, SavingFromNothingWritesTheDefaultFileByteForByte)
{
    load();
    SaveSettings(ini, window, held.state);
    EXPECT_EQ(ReadFile(ini), kDefaultFile);
    // The folder holds nothing but the settings file, so a save leaves no temporary file behind.
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"zentik.ini"});

    // And it reads back to the same values.
    StateHolder again;
    FakeWindow other;
    // A start away from 0, 0 makes the zeros below prove that the load moved this window.
    other.moveTo(77, 77);
    LoadSettings(ini, other, kOneMonitor, again.state);
    EXPECT_EQ(again.baniro.Color, 0x00FFCC88u);
    EXPECT_EQ(again.mojiro.Color, 0x00119911u);
    EXPECT_EQ(other.Top(), 0);
    EXPECT_EQ(other.Left(), 0);
    EXPECT_FALSE(again.stay);
    EXPECT_TRUE(again.waid);
}

// SavedTop and SavedLeft get values that must not reach the file: top and left come from the
// window itself. moveTo takes left first, so 200, 300 is written as top=300 and left=200.
TEST_F(IniSettings, SaveWritesWhereTheWindowStandsNow)
{
    load();
    held.SavedTop = 11;
    held.SavedLeft = 22;
    window.moveTo(200, 300);
    held.baniro.set(-5, 300, 7);
    held.stay = true;
    held.waid = false;
    SaveSettings(ini, window, held.state);
    EXPECT_EQ(ReadFile(ini), "[baniro]\nred=-5\ngreen=300\nblue=7\n"
                             "[mojiro]\nred=17\ngreen=153\nblue=17\n"
                             "[mainform]\ntop=300\nleft=200\n"
                             "[formmein]\nstay=1\nwaid=0\n");
}

// Section and key names match whatever their case and surrounding blanks. A replaced value keeps
// the text before it but loses trailing blanks. Missing keys go after the last entry of their
// section, ahead of its blank line, and a missing section goes at the end, once the unfinished
// last line has been closed. Added lines take the file's CRLF endings.
TEST_F(IniSettings, SaveKeepsEveryOtherByteOfAHandEditedFile)
{
    const std::string before =
        "; zentik settings\r\n"
        "\r\n"
        "[Other]\r\n"
        "red=1\r\n"
        "\r\n"
        "[ BANIRO ]\r\n"
        "  Red = 0x10 \r\n"
        "unknown=keep me\r\n"
        "Blue=$FF\r\n"
        "\r\n"
        "[mainform]\r\n"
        "; where it stood\r\n"
        "top=-3\r\n"
        "left=12abc\r\n"
        "[formmein]\r\n"
        "stay=1\r\n"
        "[baniro]\r\n"
        "green=999\r\n"
        "trailing without line end";
    WriteFile(ini, before);
    load();
    EXPECT_EQ(held.baniro.Red, 16);
    EXPECT_EQ(held.baniro.Green, 204); // only the first [baniro] counts
    EXPECT_EQ(held.baniro.Blue, 255);
    window.moveTo(40, 30);
    held.baniro.set(1, 2, 3);
    SaveSettings(ini, window, held.state);
    EXPECT_EQ(ReadFile(ini),
              "; zentik settings\r\n"
              "\r\n"
              "[Other]\r\n"
              "red=1\r\n"
              "\r\n"
              "[ BANIRO ]\r\n"
              "  Red = 1\r\n"
              "unknown=keep me\r\n"
              "Blue=3\r\n"
              "green=2\r\n"
              "\r\n"
              "[mainform]\r\n"
              "; where it stood\r\n"
              "top=30\r\n"
              "left=40\r\n"
              "[formmein]\r\n"
              "stay=1\r\n"
              "waid=1\r\n"
              "[baniro]\r\n"
              "green=999\r\n"
              "trailing without line end\r\n"
              "[mojiro]\r\n"
              "red=17\r\n"
              "green=153\r\n"
              "blue=17\r\n");
}

TEST_F(IniSettings, ReadOnlyFileRefusesTheFirstWriteAndStaysAsItWas)
{
    WriteFile(ini, "[baniro]\nred=5\n");
    ::chmod(ini.c_str(), 0444);
    load();
    try {
        SaveSettings(ini, window, held.state);
        FAIL() << "no error";
    } catch (const SettingsWriteError& error) {
        // The message is the path followed by Japanese text saying that it cannot be written to.
        EXPECT_EQ(std::string(error.what()), ini + " に書き込めません");
        EXPECT_EQ(error.path(), ini);
    }
    EXPECT_EQ(ReadFile(ini), "[baniro]\nred=5\n");
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"zentik.ini"});
}

// Entries are written one at a time with no rollback, so the four written before the refusal stay
// in the file and the other six keep their old values.
TEST_F(IniSettings, SavingStopsAtTheFirstRefusedWrite)
{
    WriteFile(ini, kDefaultFile);
    load();
    held.baniro.set(1, 2, 3);
    held.mojiro.set(4, 5, 6);
    window.moveTo(8, 7);
    held.stay = true;
    held.waid = false;
    // The file turns read-only after the fourth entry has been written.
    std::vector<std::string> attempted;
    // Records each attempt and then passes it to the real writer. The chmod comes before the fifth
    // call is passed on, so mojiro/green is the entry refused, and being the last one recorded it
    // shows that nothing was tried after it.
    const ProfileWriter writer = [&](const std::string& path, const std::string& section, const std::string& key,
                                     const std::string& value) {
        attempted.push_back(section + "/" + key);
        if (attempted.size() == 5)
            ::chmod(path.c_str(), 0444);
        return WriteProfileString(path, section, key, value);
    };
    EXPECT_THROW(SaveSettings(ini, window, held.state, writer), SettingsWriteError);
    EXPECT_EQ(attempted, (std::vector<std::string>{"baniro/red", "baniro/green", "baniro/blue", "mojiro/red",
                                                   "mojiro/green"}));
    EXPECT_EQ(ReadFile(ini), "[baniro]\nred=1\ngreen=2\nblue=3\n"
                             "[mojiro]\nred=4\ngreen=153\nblue=17\n"
                             "[mainform]\ntop=0\nleft=0\n"
                             "[formmein]\nstay=0\nwaid=1\n");
}

// SaveSettings does not make folders; CreateSettingsFolder does that and has to run before a first
// save.
TEST_F(IniSettings, SaveIntoAMissingFolderIsRefusedWithItsPath)
{
    const std::string path = dir.file("gone/zentik.ini");
    try {
        SaveSettings(path, window, held.state);
        FAIL() << "no error";
    } catch (const SettingsWriteError& error) {
        EXPECT_EQ(std::string(error.what()), path + " に書き込めません");
    }
    EXPECT_TRUE(dir.entries().empty());
}

} // namespace
} // namespace zentik
