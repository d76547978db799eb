// Writers killed with SIGKILL at random moments: every entry in the file is then either
// its old or its new value, written in order, and the file always parses completely.
// ZENTIK_KILL_ROUNDS and ZENTIK_KILL_SEED set how many writers each case kills and the
// random moments; scripts/kill-soak.sh uses them for a long run.
#include "inifile_/settings.h"
#include "state_holder.h"
#include "support/fakes/fake_window.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zentik {
namespace {

// The ten entries in the order SaveSettings writes them.
using Values = std::array<int, 10>;
constexpr Values kFirst {1, 2, 3, 4, 5, 6, 7, 8, 0, 1};
constexpr Values kSecond {101, 102, 103, 104, 105, 106, 107, 108, 1, 0};

// The file SaveSettings lays down from nothing, holding the first `count` entries.
std::string Render(const Values& v, int count = 10)
{
    const char* layout[10][2] = {
        {"[baniro]\n", "red"}, {nullptr, "green"}, {nullptr, "blue"},     {"[mojiro]\n", "red"},
        {nullptr, "green"},    {nullptr, "blue"},  {"[mainform]\n", "top"}, {nullptr, "left"},
        {"[formmein]\n", "stay"}, {nullptr, "waid"},
    };
    std::string text;
    for (int i = 0; i < count; ++i) {
        if (layout[i][0])
            text += layout[i][0];
        text += std::string(layout[i][1]) + "=" + std::to_string(v[static_cast<std::size_t>(i)]) + "\n";
    }
    return text;
}

// [0, k) from `head` and [k, 10) from `rest`.
Values Mix(const Values& head, const Values& rest, int k)
{
    Values mixed = rest;
    for (int i = 0; i < k; ++i)
        mixed[static_cast<std::size_t>(i)] = head[static_cast<std::size_t>(i)];
    return mixed;
}

// A whole number from the environment, or fallback when it is unset or not a number.
unsigned FromEnvironment(const char* name, unsigned fallback)
{
    const char* text = std::getenv(name);
    if (!text || !*text)
        return fallback;
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 10);
    return *end == '\0' ? static_cast<unsigned>(value) : fallback;
}

int Rounds(int fallback)
{
    return static_cast<int>(FromEnvironment("ZENTIK_KILL_ROUNDS", static_cast<unsigned>(fallback)));
}

std::mt19937 Random(unsigned fallbackSeed)
{
    const unsigned seed = FromEnvironment("ZENTIK_KILL_SEED", fallbackSeed);
    std::printf("kill moments from seed %u\n", seed);
    return std::mt19937(seed);
}

[[noreturn]] void SaveForever(const std::string& path, int readyFd)
{
    test::StateHolder held;
    test::FakeWindow window;
    const auto apply = [&](const Values& v) {
        held.baniro.set(v[0], v[1], v[2]);
        held.mojiro.set(v[3], v[4], v[5]);
        window.moveTo(v[7], v[6]);
        held.stay = v[8] != 0;
        held.waid = v[9] != 0;
    };
    const char ready = 1;
    if (::write(readyFd, &ready, 1) != 1)
        ::_exit(2);
    ::close(readyFd);
    try {
        for (;;) {
            apply(kSecond);
            SaveSettings(path, window, held.state);
            apply(kFirst);
            SaveSettings(path, window, held.state);
        }
    } catch (...) {
        ::_exit(3);
    }
}

// Starts a writer, lets it run for a random while and kills it.
void RunAndKill(const std::string& path, std::mt19937& random)
{
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        SaveForever(path, ready[1]);
    }
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the writer did not start";
    ::close(ready[0]);
    ::usleep(std::uniform_int_distribution<unsigned>(0, 2500)(random));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, status " << status;
}

std::size_t TempFilesIn(const test::TempDir& dir)
{
    std::size_t count = 0;
    for (const auto& name : dir.entries())
        count += name != "zentik.ini";
    return count;
}

TEST(IniCrashSafety, KilledWhileReplacingEntries)
{
    test::TempDir dir;
    const std::string ini = dir.file("zentik.ini");
    Values onFile = kFirst; // what the file holds between writers
    test::WriteFile(ini, Render(onFile));
    std::mt19937 random = Random(12345);
    int mixedStates = 0;

    const int rounds = Rounds(200);
    for (int round = 0; round < rounds; ++round) {
        RunAndKill(ini, random);
        if (HasFatalFailure())
            return;
        // A writer starts with the second set over what the file held, then alternates:
        // the file is what some number of whole entry writes, in order, make of it.
        const std::string text = test::ReadFile(ini);
        std::optional<Values> reached;
        for (int k = 0; k <= 10 && !reached; ++k) {
            for (const Values& v : {Mix(kSecond, onFile, k), Mix(kFirst, kSecond, k), Mix(kSecond, kFirst, k)}) {
                if (text == Render(v)) {
                    reached = v;
                    break;
                }
            }
        }
        ASSERT_TRUE(reached.has_value()) << "round " << round << ", file:\n" << text;
        mixedStates += *reached != kFirst && *reached != kSecond;
        onFile = *reached;
        // A killed writer may leave its own temporary file; the next writer removes it.
        ASSERT_LE(TempFilesIn(dir), 1u) << "round " << round;
    }
    RecordProperty("Killed", rounds);
    RecordProperty("MixedStates", mixedStates);
    std::printf("%d writers killed, %d left entries of both saves\n", rounds, mixedStates);

    // The next save cleans up, even when it finds nothing to change.
    test::StateHolder held;
    test::FakeWindow window;
    LoadSettings(ini, window, {{1920, 1080}}, held.state);
    const std::string before = test::ReadFile(ini);
    SaveSettings(ini, window, held.state);
    EXPECT_EQ(test::ReadFile(ini), before);
    EXPECT_EQ(TempFilesIn(dir), 0u);
}

TEST(IniCrashSafety, KilledWhileCreatingTheFile)
{
    test::TempDir dir;
    const std::string ini = dir.file("zentik.ini");
    std::mt19937 random = Random(777);
    const int rounds = Rounds(60);
    int created = 0;
    for (int round = 0; round < rounds; ++round) {
        ::unlink(ini.c_str());
        RunAndKill(ini, random);
        if (HasFatalFailure())
            return;
        if (!test::Exists(ini))
            continue; // killed before the first entry was in place
        ++created;
        // Then the first entries of the first save, or one complete save and more.
        const std::string text = test::ReadFile(ini);
        bool consistent = false;
        for (int k = 1; k <= 10 && !consistent; ++k)
            consistent = text == Render(kSecond, k);
        for (int k = 0; k <= 10 && !consistent; ++k)
            consistent = text == Render(Mix(kFirst, kSecond, k)) || text == Render(Mix(kSecond, kFirst, k));
        ASSERT_TRUE(consistent) << "round " << round << ", file:\n" << text;
        ASSERT_LE(TempFilesIn(dir), 1u) << "round " << round;
    }
    RecordProperty("Killed", rounds);
    std::printf("%d writers killed, %d had created the file\n", rounds, created);
}

} // namespace
} // namespace zentik
