// Saving from a snapshot taken while the program ran: the same file as a save from
// the live window standing at that place.
#include "inifile_/settings.h"
#include "inifile_/settings_snapshot.h"
#include "state_holder.h"
#include "support/fakes/fake_window.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <string>

#include <sys/stat.h>

namespace zentik {
namespace {

using test::ReadFile;
using test::WriteFile;

// The six colour components all differ, so a swapped pair would show in the file. The place is
// given as top, left, the reverse of moveTo's order.
SettingsSnapshot sample(std::int32_t top, std::int32_t left, bool stay, bool waid)
{
    SettingsSnapshot s;
    s.baniro.set(1, 2, 3);
    s.mojiro.set(250, 251, 252);
    s.top = top;
    s.left = left;
    s.stay = stay;
    s.waid = waid;
    return s;
}

// Both files start from the same text, which has a foreign section, a comment and a [mainform]
// without left. Each save must thus replace a value, add a key and append whole sections, and any
// difference between the two paths shows in the comparison.
TEST(SettingsSnapshotSave, WritesWhatALiveSaveAtThatPlaceWrites)
{
    const SettingsSnapshot cases[] = {sample(40, 70, true, false), sample(-5, 1900, false, true)};
    for (const SettingsSnapshot& s : cases) {
        test::TempDir dir;
        const std::string before = "; mine\n[other]\nkey=kept\n[mainform]\ntop=1\n";
        WriteFile(dir.file("live.ini"), before);
        WriteFile(dir.file("snap.ini"), before);

        test::FakeWindow window;
        window.moveTo(s.left, s.top);
        test::StateHolder held;
        held.baniro = s.baniro;
        held.mojiro = s.mojiro;
        held.SavedTop = 999; // a loaded place that is not where the window stands
        held.SavedLeft = 999;
        held.stay = s.stay;
        held.waid = s.waid;
        SaveSettings(dir.file("live.ini"), window, held.state);
        SaveSnapshot(dir.file("snap.ini"), s);

        EXPECT_EQ(ReadFile(dir.file("snap.ini")), ReadFile(dir.file("live.ini")));
        // Equal files could still agree on a wrong place, such as the 999 above, so top is also
        // checked against the snapshot, for example "top=-5".
        EXPECT_NE(ReadFile(dir.file("snap.ini")).find("top=" + std::to_string(s.top) + "\n"), std::string::npos);
    }
}

// The refusal comes at the first entry, baniro/red, so the old red=9 must survive.
TEST(SettingsSnapshotSave, ARefusedWriteThrowsWithThePath)
{
    test::TempDir dir;
    const std::string ini = dir.file("zentik.ini");
    WriteFile(ini, "[baniro]\nred=9\n");
    ASSERT_EQ(chmod(ini.c_str(), 0444), 0);
    try {
        SaveSnapshot(ini, sample(0, 0, false, true));
        FAIL() << "no error";
    } catch (const SettingsWriteError& e) {
        EXPECT_EQ(e.path(), ini);
    }
    EXPECT_EQ(ReadFile(ini), "[baniro]\nred=9\n");
}

} // namespace
} // namespace zentik
