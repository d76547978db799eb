// An exit() from inside the toolkit (as when the display goes) still saves the last
// known state; an ordinary end does not. Each case runs in a child process, with no Qt
// application object, since it ends by exit().
#include "zentik_/last_state_saver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

using namespace zentik;

namespace {

// A private folder for one test.
struct TempFolder {
    std::filesystem::path path;
    TempFolder()
    {
        std::string name = (std::filesystem::temp_directory_path() / "zentik-saver.XXXXXX").string();
        path = mkdtemp(name.data());
    }
    ~TempFolder() { std::filesystem::remove_all(path); }
};

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs `body` in a child process that then ends with exit(1), as the toolkit does when
// the display goes; true when the child ended so.
template <class Body>
bool inChildEndingWithExit(Body body)
{
    const pid_t child = fork();
    if (child == 0) {
        body();
        std::exit(1);
    }
    int status = 0;
    const bool ended = waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 1;
    EXPECT_TRUE(ended) << "wait status " << status;
    return ended;
}

SettingsSnapshot moved()
{
    SettingsSnapshot s;
    s.baniro.set(10, 20, 30);
    s.mojiro.set(40, 50, 60);
    s.top = 77;
    s.left = 88;
    s.stay = true;
    s.waid = false;
    return s;
}

TEST(LastStateSaver, AnExitWhileArmedSavesTheLastSnapshot)
{
    TempFolder dir;
    const std::string ini = (dir.path / "cfg/zentik/zentik.ini").string();
    ASSERT_TRUE(inChildEndingWithExit([&] {
        LastStateSaver::arm([ini] { return ini; });
        LastStateSaver::update(SettingsSnapshot{});
        LastStateSaver::update(moved()); // the last one counts
    }));
    EXPECT_EQ(readFile(ini), "[baniro]\nred=10\ngreen=20\nblue=30\n[mojiro]\nred=40\ngreen=50\nblue=60\n"
                             "[mainform]\ntop=77\nleft=88\n[formmein]\nstay=1\nwaid=0\n");
}

TEST(LastStateSaver, AnOrdinaryEndDisarmsIt)
{
    TempFolder dir;
    const std::string ini = (dir.path / "zentik.ini").string();
    std::ofstream(ini) << "; untouched\n";
    ASSERT_TRUE(inChildEndingWithExit([&] {
        LastStateSaver::arm([ini] { return ini; });
        LastStateSaver::update(moved());
        LastStateSaver::disarm();
    }));
    EXPECT_EQ(readFile(ini), "; untouched\n");
}

} // namespace
