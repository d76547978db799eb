// Running programs without a shell, waiting for conditions, and small file
// helpers for the end-to-end tests.
#pragma once

#include "types.h"

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zentik::e2e {

struct CommandResult {
    int status = -1;        // exit code, 128 + signal number when killed by a signal, -1 on timeout
    bool timedOut = false;  // killed because it ran longer than allowed
    std::string out;        // everything it wrote to stdout
    std::string err;        // everything it wrote to stderr
    bool ok() const { return status == 0; }
};

// Runs argv[0] (looked up in PATH) with the given arguments, no shell, in a
// process group of its own, stdin from /dev/null; waits for it and collects
// its output. When it outlives the timeout its whole group is killed.
// Throws std::runtime_error when the program cannot be started.
CommandResult runCommand(const std::vector<std::string>& argv, Millis timeout = 60s);

// The current environment as NAME=VALUE strings, with `unset` removed and
// `set` (NAME=VALUE each) put in place of any earlier value of the same name.
std::vector<std::string> environmentWith(const std::vector<std::string>& set,
                                         const std::vector<std::string>& unset = {});

// Starts argv[0] (a path, or a name looked up in PATH) as a new process-group
// leader with the given environment, stdin from /dev/null and stdout and
// stderr appended to outputFile. Does not wait. Throws on failure.
pid_t spawnProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                   const std::filesystem::path& outputFile);

// True while the process exists and has not ended (a zombie counts as ended).
bool processRunning(pid_t pid);

// Calls condition every interval until it returns true or the timeout passes.
// Returns the last result, so a test can assert on it:
//   ASSERT_TRUE(waitUntil([&] { return app.settingsText().has_value(); }));
bool waitUntil(const std::function<bool()>& condition, Millis timeout = kWaitTimeout, Millis interval = 25ms);

// Like waitUntil, for lookups: polls until probe returns a value and returns
// it, or std::nullopt after the timeout.
template <class T>
std::optional<T> waitForValue(const std::function<std::optional<T>()>& probe, Millis timeout = kWaitTimeout,
                              Millis interval = 25ms)
{
    std::optional<T> value;
    waitUntil([&] { return (value = probe()).has_value(); }, timeout, interval);
    return value;
}

// Whole file as bytes; std::nullopt when it does not exist or cannot be read.
std::optional<std::string> readTextFile(const std::filesystem::path& file);
// Writes (replaces) the whole file; throws std::runtime_error on failure.
void writeTextFile(const std::filesystem::path& file, const std::string& content);

// A fresh private folder (mode 0700) under parent, named prefix.XXXXXX.
std::filesystem::path makeTempFolder(const std::filesystem::path& parent, const std::string& prefix);

}  // namespace zentik::e2e
