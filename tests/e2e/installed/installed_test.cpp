// An installed copy: the program in a root-owned folder, as /usr/local/bin would hold
// it, run by an ordinary user. Its settings go to the user's configuration folder,
// while a copy with a writable settings file beside it keeps using that file.
#include "support/e2e.h"
#include "support/spots.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace zentik::e2e {
namespace {

namespace fs = std::filesystem;

constexpr const char* kUser = "zentik-e2e";

// The test user, made once; other test processes may be making it at the same moment.
const passwd* testUser()
{
    if (const passwd* user = getpwnam(kUser)) return user;
    const auto made = runCommand({"useradd", "--no-create-home", "--shell", "/usr/sbin/nologin", kUser});
    if (!made.ok() && made.status != 9)  // 9: made by someone else meanwhile
        throw std::runtime_error("useradd failed: " + made.err);
    return getpwnam(kUser);
}

// A folder the user owns (mode 0700).
fs::path userFolder(const fs::path& parent, const std::string& prefix, const passwd* user)
{
    const fs::path folder = makeTempFolder(parent, prefix);
    if (chown(folder.c_str(), user->pw_uid, user->pw_gid) != 0) throw std::runtime_error("chown failed");
    return folder;
}

// A copy of the program in a folder `owner` owns, open to everyone for reading.
fs::path installCopy(const fs::path& base, uid_t owner, gid_t group)
{
    const fs::path bin = base / "bin";
    fs::create_directories(bin);
    fs::copy_file(defaultBinary(), bin / "zentik", fs::copy_options::overwrite_existing);
    for (const fs::path& p : {base, bin})
        fs::permissions(p, fs::perms(0755));
    fs::permissions(bin / "zentik", fs::perms(0755));
    for (const fs::path& p : {bin, bin / "zentik"})
        if (chown(p.c_str(), owner, group) != 0) throw std::runtime_error("chown failed");
    return bin / "zentik";
}

class InstalledTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (geteuid() != 0) GTEST_SKIP() << "needs root to add a user and own the install";
        user = testUser();
        ASSERT_NE(user, nullptr);
        base = makeTempFolder("/tmp", "zentik-installed");
        fs::permissions(base, fs::perms(0755));
        home = userFolder(base, "home", user);
        runtime = userFolder(base, "run", user);
    }

    void TearDown() override
    {
        if (pid > 0 && processRunning(pid)) kill(-pid, SIGKILL);
        if (!base.empty()) fs::remove_all(base);
    }

    // Starts the program as the user, waits for its window, changes the dial's red by
    // `redSteps` steps on its bar, and quits with the quit button. Returns the dial's
    // colour as it showed at the start.
    Rgb runOnce(const fs::path& exe, int redSteps = 0)
    {
        const fs::path log = base / "output.log";
        pid = spawnProcess({"setpriv", "--reuid=" + std::to_string(user->pw_uid), "--regid=" + std::to_string(user->pw_gid),
                            "--clear-groups", "--", exe.string()},
                           environmentWith({"HOME=" + home.string(), "XDG_RUNTIME_DIR=" + runtime.string()},
                                           {"XDG_CONFIG_HOME"}),
                           log);
        const auto w = desktop.waitForWindow("^Velmora$");
        if (!w) throw std::runtime_error("no window; output:\n" + readTextFile(log).value_or(""));
        std::optional<Rect> g;
        Rgb first{};
        const auto dialAt = [&] { return onScreen(*g, spots::Image1Dial); };
        // The first tick paints the dial: wait until it is not the black of an empty window.
        waitUntil([&] {
            g = desktop.x().geometry(*w);
            return g && (first = desktop.x().pixel(dialAt().first, dialAt().second)) != Rgb{};
        });
        const auto [downX, downY] = onScreen(*g, spots::scbredDownArrow);
        for (int i = 0; i < redSteps; ++i) desktop.input().clickAt(downX, downY);
        if (redSteps > 0) waitUntil([&] { return desktop.x().pixel(dialAt().first, dialAt().second) != first; });
        const auto [quitX, quitY] = onScreen(*g, centre(spots::BitBtn3));
        desktop.input().clickAt(quitX, quitY);
        int status = -1;
        const bool ended = waitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; });
        EXPECT_TRUE(ended) << "quitting did not end it; output:\n" << readTextFile(log).value_or("");
        if (ended) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
            pid = -1;
        }
        return first;
    }

    Desktop desktop;
    const passwd* user = nullptr;
    fs::path base, home, runtime;
    pid_t pid = -1;
};

TEST_F(InstalledTest, AnOrdinaryUserQuitsAndTheSettingsGoToTheConfigurationFolder)
{
    const fs::path exe = installCopy(base / "usr-local", 0, 0);
    const fs::path config = home / ".config/zentik/zentik.ini";

    EXPECT_EQ(runOnce(exe, 2), Rgb::fromHex(0x88CCFF));
    const auto saved = readTextFile(config);
    ASSERT_TRUE(saved.has_value()) << "nothing in " << config;
    EXPECT_NE(saved->find("[baniro]\nred=134\n"), std::string::npos) << *saved;
    EXPECT_FALSE(fs::exists(exe.parent_path() / "zentik.ini"));
    struct stat info {};
    ASSERT_EQ(stat(config.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, user->pw_uid);
    ASSERT_EQ(stat(config.parent_path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // The next start takes the changed colour from there.
    EXPECT_EQ(runOnce(exe), Rgb::fromHex(0x86CCFF));
}

TEST_F(InstalledTest, AWritableFileBesideTheProgramIsStillTheOneUsed)
{
    const fs::path exe = installCopy(base / "portable", 0, 0);
    const fs::path beside = exe.parent_path() / "zentik.ini";
    writeTextFile(beside, "[baniro]\nred=16\n");
    ASSERT_EQ(chown(beside.c_str(), user->pw_uid, user->pw_gid), 0);

    EXPECT_EQ(runOnce(exe, 1), Rgb::fromHex(0x10CCFF));
    EXPECT_NE(readTextFile(beside).value_or("").find("[baniro]\nred=15\n"), std::string::npos)
        << readTextFile(beside).value_or("");
    EXPECT_FALSE(fs::exists(home / ".config")) << "the configuration folder was used instead";
}

}  // namespace
}  // namespace zentik::e2e
