// A close through the window manager (_NET_CLOSE_WINDOW) saves the place the window
// stands at, however soon after the window shows it comes: the round layout at 300,200
// on openbox with every core busy, and under a window manager that maps the window in
// a frame it has not yet moved from 0,0 (a busy window manager's order, made certain).
#include "support/e2e.h"
#include "support/settings_file.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace zentik::e2e {
namespace {

constexpr Rect kRoundAt300x200{300, 200, 107, 107};

SettingsFile roundAt300x200()
{
    SettingsFile s;
    s.top = 200;
    s.left = 300;
    s.waid = 0;
    return s;
}

std::string fileText(const std::filesystem::path& path)
{
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One start, a close through the window manager `delay` after the window shows, and
// the end: whether the program saved the place it started at, where the window stood.
void closeAfter(Desktop& desktop, Millis delay)
{
    const SettingsFile start = roundAt300x200();
    App app(desktop, start.options());
    std::this_thread::sleep_for(delay);
    EXPECT_EQ(desktop.x().geometry(app.window()), kRoundAt300x200) << "where the window stood at the close";
    desktop.x().requestClose(app.window());
    const auto status = app.waitForExit();
    ASSERT_TRUE(status.has_value()) << "the close did not end the program";
    EXPECT_EQ(*status, (ExitStatus{.exited = true, .code = 0}));
    EXPECT_EQ(app.settingsText(), start.text()) << "the saved place is not where the window stood";
}

// A stand-in for a busy machine: every core kept busy for at most `limit`.
class Load {
public:
    Load(const std::filesystem::path& log, std::chrono::seconds limit)
        : pid_(spawnProcess({"stress-ng", "--cpu", "0", "--timeout", std::to_string(limit.count()) + "s", "--quiet"},
                            environmentWith({}), log))
    {
    }
    ~Load()
    {
        ::kill(-pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    Load(const Load&) = delete;
    Load& operator=(const Load&) = delete;

private:
    pid_t pid_;
};

TEST(ClosePlaceTest, ClosedThroughOpenboxSoonAfterShowingUnderLoadSavesWhereItStood)
{
    Desktop desktop;
    Load load(desktop.stateDir() / "stress-ng.log", std::chrono::seconds(600));
    for (int round = 0; round < 8; ++round) {
        for (const Millis delay : {0ms, 50ms, 200ms, 1000ms}) {
            SCOPED_TRACE("round " + std::to_string(round) + ", closed " + std::to_string(delay.count()) + " ms after showing");
            closeAfter(desktop, delay);
        }
    }
}

TEST(ClosePlaceTest, AWindowMappedInAFrameNotYetPlacedSavesWhereTheFrameThenPutsIt)
{
    Desktop desktop(DesktopOptions{.windowManager = false, .tray = false});
    const std::filesystem::path log = desktop.stateDir() / "framing-wm.log";
    const pid_t wm = spawnProcess({ZENTIK_FRAMING_WM, "400"}, environmentWith({}), log);
    ASSERT_TRUE(waitUntil([&] { return fileText(log).find("ready") != std::string::npos; })) << fileText(log);
    for (const Millis delay : {0ms, 200ms}) {
        SCOPED_TRACE("closed " + std::to_string(delay.count()) + " ms after showing");
        closeAfter(desktop, delay);
    }
    ::kill(-wm, SIGTERM);
    ::waitpid(wm, nullptr, 0);
}

} // namespace
} // namespace zentik::e2e
