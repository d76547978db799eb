// Running commands without a shell, and waiting.
#include "support/e2e.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zentik::e2e {
namespace {

TEST(RunCommand, CollectsOutputAndExitCodeWithoutAShell)
{
    // The sh here is the program under test, chosen to write to both streams and to exit with a
    // code. The streams must arrive separately.
    const CommandResult r = runCommand({"sh", "-c", "printf 'out'; printf 'err' >&2; exit 5"});
    EXPECT_EQ(r.status, 5);
    EXPECT_EQ(r.out, "out");
    EXPECT_EQ(r.err, "err");
    EXPECT_FALSE(r.timedOut);
    // Arguments are passed as they are: no shell sees them.
    EXPECT_EQ(runCommand({"echo", "$HOME", "a b", "*"}).out, "$HOME a b *\n");
}

TEST(RunCommand, ReportsDeathBySignal)
{
    // A signal is reported as a shell would do it, 128 plus its number, here 137. The $$ is the id
    // of the inner sh, which kills itself.
    EXPECT_EQ(runCommand({"sh", "-c", "kill -9 $$"}).status, 128 + 9);
}

TEST(RunCommand, KillsWhatOutlivesItsTimeout)
{
    // With exec, sleep takes the place of sh, so no second process is left behind when the timeout
    // strikes.
    const CommandResult r = runCommand({"sh", "-c", "echo started; exec sleep 600"}, 300ms);
    EXPECT_TRUE(r.timedOut);
    EXPECT_EQ(r.status, -1);
    // Output written before the kill is kept.
    EXPECT_EQ(r.out, "started\n");
}

TEST(RunCommand, ThrowsForAMissingProgram)
{
    EXPECT_THROW(runCommand({"/nonexistent/program"}), std::runtime_error);
}

TEST(Environment, SetReplacesAndUnsetRemoves)
{
    setenv("E2E_KEEP", "1", 1);
    setenv("E2E_REPLACE", "old", 1);
    setenv("E2E_DROP", "x", 1);
    // The result starts from this process's own environment, which is why the three variables are
    // set first.
    const auto env = environmentWith({"E2E_REPLACE=new"}, {"E2E_DROP"});
    auto count = [&](const std::string& entry) { return std::count(env.begin(), env.end(), entry); };
    EXPECT_EQ(count("E2E_KEEP=1"), 1);
    EXPECT_EQ(count("E2E_REPLACE=new"), 1);
    EXPECT_EQ(count("E2E_REPLACE=old"), 0);
    EXPECT_EQ(count("E2E_DROP=x"), 0);
}

TEST(WaitUntil, ReturnsAsSoonAsTheConditionHoldsAndFalseWhenItNeverDoes)
{
    int calls = 0;
    // The condition is false twice and true on the third call; a count of 3 shows that it is not
    // called again afterwards.
    EXPECT_TRUE(waitUntil([&] { return ++calls == 3; }, 10s, 1ms));
    EXPECT_EQ(calls, 3);
    EXPECT_FALSE(waitUntil([] { return false; }, 50ms, 5ms));
    const auto v = waitForValue<int>([&]() -> std::optional<int> {
        if (++calls < 6) return std::nullopt;
        return calls;
    }, 10s, 1ms);
    // The counter goes on from 3: calls 4 and 5 give nothing, and call 6 returns its value.
    EXPECT_EQ(v, 6);
}

TEST(Files, WriteThenReadAndMissingFile)
{
    const auto dir = makeTempFolder(std::filesystem::temp_directory_path(), "e2e-files");
    writeTextFile(dir / "a.ini", "[s]\r\nk=v\r\n");
    // The \r\n must survive both ways, without any newline conversion.
    EXPECT_EQ(readTextFile(dir / "a.ini"), "[s]\r\nk=v\r\n");
    EXPECT_EQ(readTextFile(dir / "missing"), std::nullopt);
    std::filesystem::remove_all(dir);
}

TEST(Types, PrintAndCompare)
{
    std::ostringstream s;
    s << Rect{-5, 7, 100, 20} << ' ' << Rgb::fromHex(0x88CCFF);
    EXPECT_EQ(s.str(), "100x20-5+7 #88CCFF");
    EXPECT_EQ(Rgb::fromHex(0x88CCFF), (Rgb{0x88, 0xCC, 0xFF}));
    EXPECT_TRUE((Rect{10, 10, 5, 5}).contains(14, 14));
    // The right and bottom edges are exclusive: from 10 with size 5, the last point inside is 14.
    EXPECT_FALSE((Rect{10, 10, 5, 5}).contains(15, 10));
}

}  // namespace
}  // namespace zentik::e2e
