// Files that were never written by this program still load, and a save into them keeps
// every byte it does not own.
#include "inifile_/settings.h"
#include "state_holder.h"
#include "support/fakes/fake_window.h"
#include "hostile_file.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <string>

namespace zentik {
namespace {

using namespace std::string_literals;
using test::HostileValues;

// dir stands before ini because members are initialised in order of declaration and the path is
// built from the folder.
class IniHostileFiles : public ::testing::Test {
protected:
    test::TempDir dir;
    std::string ini = dir.file("zentik.ini");
    test::FakeWindow window;
    test::StateHolder held;
};

TEST_F(IniHostileFiles, FiftyMegabytesOfNoiseLoadTheTailValues)
{
    // 50u << 20 is 52,428,800 bytes, all of which come before the tail that holds the expected
    // values.
    const test::HostileFile file = test::MakeHostileFile(50u << 20);
    ASSERT_GE(file.bytes.size(), 50u << 20);
    test::WriteFile(ini, file.bytes);

    LoadSettings(ini, window, {{1920, 1080}}, held.state);

    // The tail repeats the key as "RED=99" and the section as "[baniro]" with red=55. Getting 7
    // shows that the first match wins for both, and that letter case is ignored.
    EXPECT_EQ(held.baniro.Red, HostileValues::baniroRed);
    EXPECT_EQ(held.baniro.Green, HostileValues::baniroGreen);
    EXPECT_EQ(held.baniro.Blue, HostileValues::baniroBlue);
    EXPECT_EQ(held.mojiro.Red, HostileValues::mojiroRed);
    EXPECT_EQ(held.mojiro.Green, HostileValues::mojiroGreen);
    EXPECT_EQ(held.mojiro.Blue, HostileValues::mojiroBlue);
    EXPECT_EQ(window.Top(), HostileValues::top);
    EXPECT_EQ(window.Left(), HostileValues::left);
    EXPECT_EQ(held.stay, HostileValues::stay);
    EXPECT_EQ(held.waid, HostileValues::waid);
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both texts, megabytes each, on a
    // mismatch.
    EXPECT_TRUE(test::ReadFile(ini) == file.bytes) << "loading changed the file";
}

TEST_F(IniHostileFiles, SavingChangesOnlyTheEntriesItWrites)
{
    const test::HostileFile file = test::MakeHostileFile(6u << 20);
    test::WriteFile(ini, file.bytes);
    // The numbers differ from one another and from those in the file, so a swapped or skipped
    // entry shows up in the result.
    held.baniro.set(1, 2, 3);
    held.mojiro.set(4, 5, 6);
    held.stay = true;
    held.waid = false;
    window.moveTo(10, 20);

    SaveSettings(ini, window, held.state);

    const std::string after = test::ReadFile(ini);
    // Both compare and substr throw when the offset lies past the end, so a shortened file has to
    // stop the test here.
    ASSERT_GE(after.size(), file.tailOffset);
    EXPECT_TRUE(after.compare(0, file.tailOffset, file.bytes, 0, file.tailOffset) == 0)
        << "bytes before the settings changed";
    // Values are replaced where they stand, dropping the blanks after them but keeping the line
    // ends. The missing waid goes after the last line of its section, the one with NUL bytes,
    // which first gets the line end it lacked. The missing mojiro section follows with LF, as the
    // first line end in the file is LF.
    EXPECT_EQ(after.substr(file.tailOffset),
              "[BANIRO]\r\n"
              "  red =  1\r\n"
              "green=2\n"
              "RED=99\n"
              "blue=3\r\n"
              "\r\n"
              "[mainform]\n"
              "top=20\n"
              "left=10\n"
              "[baniro]\n"
              "red=55\n"
              "[formmein]\n"
              "stay=1\n"
              "\0\0\0 no line end\n"
              "waid=0\n"
              "[mojiro]\n"
              "red=4\n"
              "green=5\n"
              "blue=6\n"s);

    // A second holder and window take the reload, so the saved values can't simply be left over
    // from the first pair.
    test::StateHolder again;
    test::FakeWindow other;
    LoadSettings(ini, other, {{1920, 1080}}, again.state);
    EXPECT_EQ(again.baniro.Color, held.baniro.Color);
    EXPECT_EQ(again.mojiro.Color, held.mojiro.Color);
    EXPECT_EQ(other.Top(), 20);
    EXPECT_EQ(other.Left(), 10);
    EXPECT_TRUE(again.stay);
    EXPECT_FALSE(again.waid);
    // The save must leave no temporary file beside the settings.
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"zentik.ini"});
}

} // namespace
} // namespace zentik
