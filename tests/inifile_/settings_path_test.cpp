// Choosing the settings file: beside the executable for a portable copy, else the
// user's configuration folder; and making that folder on the first save.
#include "inifile_/settings_path.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include <sys/stat.h>

namespace zentik {
namespace {

using test::Exists;
using test::ModeOf;
using test::TempDir;

const std::string kBeside = "/opt/zentik/zentik.ini";

struct PathCase {
    const char* what;
    bool exists;
    bool writable;
    std::optional<std::string> xdg;
    std::string expected;
};

TEST(SettingsPath, BesideTheExecutableWhenPresentOrPossibleElseTheConfigurationFolder)
{
    const PathCase cases[] = {
        {"file there, folder writable", true, true, std::nullopt, kBeside},
        {"file there, folder read-only", true, false, "/xdg", kBeside},
        {"no file, folder writable", false, true, "/xdg", kBeside},
        {"no file, read-only, XDG unset", false, false, std::nullopt, "/home/ann/.config/zentik/zentik.ini"},
        {"no file, read-only, XDG set", false, false, "/xdg", "/xdg/zentik/zentik.ini"},
        {"XDG with a trailing slash", false, false, "/xdg/", "/xdg/zentik/zentik.ini"},
        {"XDG empty", false, false, "", "/home/ann/.config/zentik/zentik.ini"},
        {"XDG relative", false, false, "cfg", "/home/ann/.config/zentik/zentik.ini"},
    };
    for (const PathCase& c : cases) {
        const SettingsPlace place{c.exists, c.writable, c.xdg, "/home/ann"};
        EXPECT_EQ(ChooseSettingsPath(kBeside, place), c.expected) << c.what;
    }
}

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(SettingsPath, ReadsTheFactsNowForEachCall)
{
    TempDir dir;
    ScopedEnv xdg("XDG_CONFIG_HOME", dir.file("config"));
    // A folder that is gone (as after a rename) can take no file: the configuration folder.
    const std::string gone = dir.file("moved-away/zentik");
    EXPECT_EQ(SettingsPathNow(gone), dir.file("config/zentik/zentik.ini"));
    // Once the folder is there and writable, the portable file is chosen on the next call.
    ASSERT_EQ(mkdir(dir.file("moved-away").c_str(), 0755), 0);
    EXPECT_EQ(SettingsPathNow(gone), dir.file("moved-away/zentik.ini"));
}

TEST(SettingsPath, HomeConfigWhenXdgIsUnset)
{
    TempDir dir;
    ScopedEnv xdg("XDG_CONFIG_HOME", std::nullopt);
    ScopedEnv home("HOME", dir.path());
    EXPECT_EQ(SettingsPathNow(dir.file("gone/zentik")), dir.file(".config/zentik/zentik.ini"));
}

TEST(SettingsPath, TheFirstSaveMakesTheMissingFoldersForTheUserAlone)
{
    TempDir dir;
    const std::string ini = dir.file("config/zentik/zentik.ini");
    ASSERT_TRUE(CreateSettingsFolder(ini));
    ASSERT_TRUE(Exists(dir.file("config/zentik")));
    EXPECT_EQ(ModeOf(dir.file("config")), 0700u);
    EXPECT_EQ(ModeOf(dir.file("config/zentik")), 0700u);
    EXPECT_FALSE(Exists(ini)) << "only folders are made";
    // Existing folders stay as they are.
    ASSERT_EQ(chmod(dir.file("config").c_str(), 0755), 0);
    EXPECT_TRUE(CreateSettingsFolder(ini));
    EXPECT_EQ(ModeOf(dir.file("config")), 0755u);
}

TEST(SettingsPath, AFileWhereAFolderShouldBeIsRefused)
{
    TempDir dir;
    test::WriteFile(dir.file("config"), "not a folder");
    EXPECT_FALSE(CreateSettingsFolder(dir.file("config/zentik/zentik.ini")));
}

} // namespace
} // namespace zentik
