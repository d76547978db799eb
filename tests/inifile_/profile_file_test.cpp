// The profile engine on real files: creation, refusal, links, permissions, temporary
// files and failures in the middle of a write.
#include "inifile_/profile.h"
#include "inifile_/temp_files.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zentik {
namespace {

using test::Exists;
using test::ModeOf;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// dir must come first, as the initialiser of ini uses it. Tests also list the folder to see which
// files a write left behind.
class IniProfileFile : public ::testing::Test {
protected:
    TempDir dir;
    std::string ini = dir.file("zentik.ini");
};

// Runs body in a child process and returns its exit status (body's return value).
template <typename Body>
int InChild(Body body)
{
    // The child leaves through _exit, which skips destructors and exit handlers, so it does not
    // run the parent's cleanup or go on with the tests. Changes to limits or user ids stay in the
    // child too.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(body());
    int status = 0;
    ::waitpid(child, &status, 0);
    // An exit status keeps only the low eight bits, so body should return small numbers. Death by
    // a signal is reported as 128 plus its number, 137 for SIGKILL (9), and can't be taken for
    // success.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Yields the id of a process that has ended. The waitpid matters: until the parent collects it, an
// ended child remains a zombie whose id still counts as existing.
pid_t DeadPid()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

// A missing file, a missing folder and an empty path all read as an empty value, and the listing
// proves that none of them was created on the way.
TEST_F(IniProfileFile, ReadingCreatesNothing)
{
    EXPECT_EQ(ReadProfileString(ini, "baniro", "red"), "");
    EXPECT_EQ(ReadProfileString(dir.file("no/such/folder.ini"), "a", "k"), "");
    EXPECT_EQ(ReadProfileString("", "a", "k"), "");
    EXPECT_TRUE(dir.entries().empty());
}

// The second key joins its section, the third write opens a new section at the end, and the fourth
// replaces the first value in place, so k stays ahead of j.
TEST_F(IniProfileFile, WritingCreatesFileSectionAndKey)
{
    ASSERT_TRUE(WriteProfileString(ini, "a", "k", "v"));
    ASSERT_TRUE(WriteProfileString(ini, "a", "j", "w"));
    ASSERT_TRUE(WriteProfileString(ini, "b", "k", "x"));
    ASSERT_TRUE(WriteProfileString(ini, "a", "k", "y"));
    EXPECT_EQ(ReadFile(ini), "[a]\nk=y\nj=w\n[b]\nk=x\n");
    // Names match without regard to letter case or to blanks around them.
    EXPECT_EQ(ReadProfileString(ini, "A", " K "), "y");
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"zentik.ini"});
}

TEST_F(IniProfileFile, NewFileGetsTheUsualPermissions)
{
    // With this mask the usual 0666 for a new file becomes 0640. The old mask is put back before
    // the assertions because it applies to the whole process and a failed ASSERT leaves the test
    // at once.
    const mode_t old = ::umask(027);
    const bool written = WriteProfileString(ini, "a", "k", "v");
    ::umask(old);
    ASSERT_TRUE(written);
    EXPECT_EQ(ModeOf(ini), 0640u);
}

// 0604 is a mode that common masks don't produce, so finding it afterwards shows that the bits
// were copied from the old file to its replacement.
TEST_F(IniProfileFile, ReplacementKeepsPermissionBits)
{
    WriteFile(ini, "[a]\nk=1\n");
    ::chmod(ini.c_str(), 0604);
    ASSERT_TRUE(WriteProfileString(ini, "a", "k", "2"));
    EXPECT_EQ(ReadFile(ini), "[a]\nk=2\n");
    EXPECT_EQ(ModeOf(ini), 0604u);
}

TEST_F(IniProfileFile, ReplacementIsANewFileAndTheOldOneIsNeverTruncated)
{
    WriteFile(ini, "[a]\nk=1\n");
    // A reader holding the old file keeps seeing the old, complete text.
    const int reader = ::open(ini.c_str(), O_RDONLY);
    ASSERT_GE(reader, 0);
    ASSERT_TRUE(WriteProfileString(ini, "a", "k", "2"));
    char buffer[64] = {};
    // Reads from offset 0 through the descriptor opened before the write. An open descriptor keeps
    // the replaced file alive, so the old text is still there; a truncation in place would show
    // here as missing or new text.
    const ssize_t got = ::pread(reader, buffer, sizeof buffer, 0);
    ::close(reader);
    EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(got)), "[a]\nk=1\n");
    EXPECT_EQ(ReadFile(ini), "[a]\nk=2\n");
}

TEST_F(IniProfileFile, ReadOnlyFileIsRefusedAndUnchanged)
{
    // No write bit for anyone counts as read-only even for root.
    WriteFile(ini, "[a]\nk=1\n");
    ::chmod(ini.c_str(), 0444);
    // Both kinds of edit are tried, a changed value and an added section, and neither may leave a
    // temporary file.
    EXPECT_FALSE(WriteProfileString(ini, "a", "k", "2"));
    EXPECT_FALSE(WriteProfileString(ini, "b", "k", "2"));
    EXPECT_EQ(ReadFile(ini), "[a]\nk=1\n");
    EXPECT_EQ(ReadProfileString(ini, "a", "k"), "1");
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"zentik.ini"});
}

TEST_F(IniProfileFile, NewFileNeedsAWritableFolder)
{
    // A missing parent folder is not created for the caller.
    EXPECT_FALSE(WriteProfileString(dir.file("missing/zentik.ini"), "a", "k", "v"));
    const std::string locked = dir.file("locked");
    ASSERT_EQ(::mkdir(locked.c_str(), 0555), 0);
    EXPECT_FALSE(WriteProfileString(locked + "/zentik.ini", "a", "k", "v"));
    EXPECT_FALSE(Exists(locked + "/zentik.ini"));
    // An ordinary file used as a folder in the path makes the write fail as well.
    WriteFile(dir.file("plain"), "");
    EXPECT_FALSE(WriteProfileString(dir.file("plain/zentik.ini"), "a", "k", "v"));
}

TEST_F(IniProfileFile, OnlyRegularFilesAreReadOrWritten)
{
    // A folder standing at the settings path reads as if nothing were stored, and a write must
    // refuse it, not replace it.
    ASSERT_EQ(::mkdir(ini.c_str(), 0755), 0);
    EXPECT_EQ(ReadProfileString(ini, "a", "k"), "");
    EXPECT_FALSE(WriteProfileString(ini, "a", "k", "v"));

    // A FIFO would block a plain open and read.
    const std::string fifo = dir.file("fifo.ini");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    EXPECT_EQ(ReadProfileString(fifo, "a", "k"), "");
    EXPECT_FALSE(WriteProfileString(fifo, "a", "k", "v"));
}

TEST_F(IniProfileFile, EntriesThatCannotBeStoredAreRefused)
{
    WriteFile(ini, "[a]\nk=1\n");
    // Stored as it is, this value would end its line early and turn "[b]" into a header, changing
    // the sections of the file.
    EXPECT_FALSE(WriteProfileString(ini, "a", "k", "1\n[b]"));
    // The first "]" closes a section name, so this name would read back as "a".
    EXPECT_FALSE(WriteProfileString(ini, "a]", "k", "1"));
    EXPECT_EQ(ReadFile(ini), "[a]\nk=1\n");
}

TEST_F(IniProfileFile, SymbolicLinkIsWrittenThroughAndStaysALink)
{
    ASSERT_EQ(::mkdir(dir.file("real").c_str(), 0755), 0);
    const std::string target = dir.file("real/settings.ini");
    WriteFile(target, "; mine\n[a]\nk=1\n");
    ::chmod(target.c_str(), 0600);
    // A relative target counts from the folder of the link, not from the current one, so the write
    // has to resolve it against dir.
    ASSERT_EQ(::symlink("real/settings.ini", ini.c_str()), 0); // relative link
    const std::string second = dir.file("second.ini");
    // Makes a chain of two: second.ini leads to zentik.ini, which leads to real/settings.ini. A
    // write that followed just one step would replace the middle link with a file.
    ASSERT_EQ(::symlink(ini.c_str(), second.c_str()), 0); // a link to the link

    ASSERT_TRUE(WriteProfileString(second, "a", "k", "2"));
    ASSERT_TRUE(WriteProfileString(ini, "b", "j", "3"));

    struct stat status {};
    // lstat looks at the link itself; stat would follow it and report a regular file either way.
    ASSERT_EQ(::lstat(ini.c_str(), &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode));
    ASSERT_EQ(::lstat(second.c_str(), &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode));
    // Both writes, made through different links, meet in the one target.
    EXPECT_EQ(ReadFile(target), "; mine\n[a]\nk=2\n[b]\nj=3\n");
    EXPECT_EQ(ModeOf(target), 0600u);
    EXPECT_EQ(ReadProfileString(second, "b", "j"), "3");
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"real", "second.ini", "zentik.ini"}));
}

// The target is missing but its folder exists, so the file is created under the target's name and
// the link now leads to it.
TEST_F(IniProfileFile, DanglingLinkCreatesItsTarget)
{
    ASSERT_EQ(::symlink("target.ini", ini.c_str()), 0);
    ASSERT_TRUE(WriteProfileString(ini, "a", "k", "v"));
    EXPECT_EQ(ReadFile(dir.file("target.ini")), "[a]\nk=v\n");
    struct stat status {};
    ASSERT_EQ(::lstat(ini.c_str(), &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode));
}

// The two links point at each other, so following them has no end: the write must report failure
// and the read an empty value.
TEST_F(IniProfileFile, LinkLoopIsRefused)
{
    ASSERT_EQ(::symlink("b.ini", dir.file("a.ini").c_str()), 0);
    ASSERT_EQ(::symlink("a.ini", dir.file("b.ini").c_str()), 0);
    EXPECT_FALSE(WriteProfileString(dir.file("a.ini"), "a", "k", "v"));
    EXPECT_EQ(ReadProfileString(dir.file("a.ini"), "a", "k"), "");
}

TEST_F(IniProfileFile, StaleTemporaryFilesOfDeadWritersAreRemoved)
{
    WriteFile(ini, "[a]\nk=1\n");
    // A temporary name is a dot, the settings file's name, the writer's process id, eight
    // hexadecimal digits and ".tmp". Of the six files below only this one may go: its name fits,
    // its writer has ended and no one holds a lock on it.
    const std::string dead = ".zentik.ini." + std::to_string(DeadPid()) + ".0123abcd.tmp";
    const std::string deadButLocked = ".zentik.ini." + std::to_string(DeadPid()) + ".89abcdef.tmp";
    // The parent process is certain to be running, so it stands for another live writer.
    const std::string alive = ".zentik.ini." + std::to_string(::getppid()) + ".0123abcd.tmp";
    const std::string own = ".zentik.ini." + std::to_string(::getpid()) + ".0123abcd.tmp";
    // The last two names miss the pattern in one place each, the ending here and the settings
    // file's name in the next, though their writers are dead.
    const std::string notOurs = ".zentik.ini." + std::to_string(DeadPid()) + ".0123abcd.bak";
    const std::string otherFile = ".other.ini." + std::to_string(DeadPid()) + ".0123abcd.tmp";
    for (const auto& name : {dead, deadButLocked, alive, own, notOurs, otherFile})
        WriteFile(dir.file(name), "partial");
    // Someone still holds this one (a writer in another pid namespace, say).
    const int holder = ::open(dir.file(deadButLocked).c_str(), O_RDONLY);
    // A flock lock belongs to this one opening of the file, so it conflicts with another opening
    // even in the same process. The holder is closed after the write, since closing it releases
    // the lock.
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);

    // Writing the value the file already holds still tidies up.
    ASSERT_TRUE(WriteProfileString(ini, "a", "k", "1"));
    ::close(holder);

    EXPECT_FALSE(Exists(dir.file(dead)));
    for (const auto& name : {deadButLocked, alive, own, notOurs, otherFile})
        EXPECT_TRUE(Exists(dir.file(name))) << name;
    EXPECT_EQ(ReadFile(ini), "[a]\nk=1\n");
}

TEST(IniTempFileNames, OwnerIsReadOnlyFromOurPattern)
{
    EXPECT_EQ(ini::TempFileOwner(".zentik.ini.1234.0a1b2c3d.tmp", "zentik.ini"), 1234);
    // The pattern is matched against the whole settings name: for "zentik" the rest would begin
    // with "ini", which is no process id.
    EXPECT_EQ(ini::TempFileOwner(".zentik.ini.1234.0a1b2c3d.tmp", "zentik"), std::nullopt);
    // The next four names fail for a suffix of seven digits, a letter in the process id, an empty
    // process id and a missing leading dot.
    EXPECT_EQ(ini::TempFileOwner(".zentik.ini.1234.0a1b2c3.tmp", "zentik.ini"), std::nullopt);
    EXPECT_EQ(ini::TempFileOwner(".zentik.ini.12x4.0a1b2c3d.tmp", "zentik.ini"), std::nullopt);
    EXPECT_EQ(ini::TempFileOwner(".zentik.ini..0a1b2c3d.tmp", "zentik.ini"), std::nullopt);
    EXPECT_EQ(ini::TempFileOwner("zentik.ini.1234.0a1b2c3d.tmp", "zentik.ini"), std::nullopt);
    // A long name is cut to 200 bytes in the temporary name.
    const std::string longName(250, 'n');
    // The cut keeps the temporary name within the usual limit of 255 bytes: 1 + 200 + 16 is 217,
    // where the full name would need 267. The lookup must cut longName the same way to find a
    // match.
    EXPECT_EQ(ini::TempFileOwner("." + longName.substr(0, 200) + ".77.ffffffff.tmp", longName), 77);
}

TEST_F(IniProfileFile, FailedWriteLeavesTheOldFileAndNoTemporaryFile)
{
    // The text comes to 20,019 bytes, well past the limit set below, so the copy can't be
    // completed.
    std::string before = "; keep me\n[a]\nk=1\n";
    before += std::string(20000, '#') + "\n";
    WriteFile(ini, before);
    // The temporary file cannot grow past 4 KiB in the child: the write fails half way.
    const int status = InChild([&] {
        ::signal(SIGXFSZ, SIG_IGN);
        // Going past the limit normally kills the process with SIGXFSZ. With the signal ignored
        // above, the write call fails instead, and the engine gets the chance to clean up.
        const rlimit limit {4096, 4096};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return 2;
        // A write that claims success returns 1, so 0 stands for the expected failure and 2 for a
        // limit that could not be set.
        return WriteProfileString(ini, "a", "k", "2") ? 1 : 0;
    });
    EXPECT_EQ(status, 0) << "the write must report failure";
    EXPECT_EQ(ReadFile(ini), before);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"zentik.ini"});
}

// As a user other than root: access() decides, and a writable file in a folder that
// refuses new files is rewritten in place.
TEST_F(IniProfileFile, WithoutRootTheFolderAndFilePermissionsDecide)
{
    // The folder mode 0555 rules out a temporary file beside the settings, which leaves rewriting
    // in place as the one way to save. The outer folder is opened to others so that the child can
    // still reach the files after changing its user.
    const std::string folder = dir.file("app");
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    const std::string open = folder + "/open.ini";
    const std::string shut = folder + "/shut.ini";
    WriteFile(open, "[a]\nk=1\nz=9\n");
    WriteFile(shut, "[a]\nk=1\n");
    ::chmod(open.c_str(), 0666);
    ::chmod(shut.c_str(), 0644); // writable by its owner only
    ::chmod(folder.c_str(), 0555);
    ::chmod(dir.path().c_str(), 0755);
    // Root passes the permission checks that are wanted here, so in that case the child has to
    // become another user first.
    const bool root = ::geteuid() == 0;
    if (!root) {
        // Our own files: make "shut" unwritable to us while it keeps a write bit.
        ::chmod(shut.c_str(), 0464);
    }

    const int status = InChild([&] {
        // The group changes first, because after setuid the process no longer has the right to
        // change it. 77 marks a switch that was refused and leads to a skip, not a failure.
        if (root && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            return 77;
        // The new value is longer than the old one, so the rewrite has to move the text behind it
        // as well; z=9 must survive that.
        if (!WriteProfileString(open, "a", "k", "22"))
            return 1;
        if (!WriteProfileString(open, "b", "j", "3"))
            return 2;
        // The file has a write bit for someone, so the read-only rule does not catch it; what
        // refuses the write is that this user lacks the permission.
        if (WriteProfileString(shut, "a", "k", "2"))
            return 3;
        if (WriteProfileString(folder + "/new.ini", "a", "k", "2"))
            return 4;
        return 0;
    });
    if (status == 77)
        GTEST_SKIP() << "cannot switch to an unprivileged user";
    EXPECT_EQ(status, 0) << "1, 2: in-place rewrite failed; 3: unwritable file written; 4: new file in a shut folder";
    EXPECT_EQ(ReadFile(open), "[a]\nk=22\nz=9\n[b]\nj=3\n");
    EXPECT_EQ(ReadFile(shut), "[a]\nk=1\n");
    EXPECT_FALSE(Exists(folder + "/new.ini"));
    ::chmod(folder.c_str(), 0755);
}

} // namespace
} // namespace zentik
