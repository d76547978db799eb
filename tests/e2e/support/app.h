// The program under test, run as a person would run it: a fresh copy of the
// binary in a folder of its own (so it has a settings file of its own),
// started on the test's desktop, found by its window title, and killed with
// everything it started when the object goes away.
#pragma once

#include "desktop.h"
#include "types.h"

#include <sys/types.h>

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace zentik::e2e {

// The zentik binary: $ZENTIK_BINARY when set, else the one built with the tests.
std::filesystem::path defaultBinary();

struct AppOptions {
    std::filesystem::path binary = defaultBinary();
    std::string exeName = "zentik";           // name of the copy; its settings file is exeName + ".ini"
    std::optional<std::string> settings;      // written to the settings file before the start
    std::string windowName = "Velmora";       // exact title to wait for; empty: do not wait
    std::vector<std::string> args;            // command-line arguments
    std::vector<std::string> env;             // extra NAME=VALUE for the program
    Millis startTimeout = 30s;                // for the window to appear
};

struct ExitStatus {
    bool exited = false;  // ended by exit(); otherwise killed by `signal`
    int code = 0;         // exit code when exited
    int signal = 0;       // signal number when killed
    bool success() const { return exited && code == 0; }
    friend bool operator==(const ExitStatus&, const ExitStatus&) = default;
};
std::ostream& operator<<(std::ostream&, const ExitStatus&);

class App {
public:
    // Copies the binary, writes the settings when given, starts it and (unless
    // windowName is empty) waits until a visible window of that exact name
    // exists. Throws std::runtime_error, with the program's output, when it
    // cannot start or no window appears in time.
    explicit App(Desktop& desktop, AppOptions options = {});
    // Kills the program and its process group if still there and removes the
    // folder. When the running test has failed it first saves a screenshot
    // and prints the program's output.
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    pid_t pid() const { return pid_; }
    const std::filesystem::path& folder() const { return folder_; }  // holds only the copy and its settings
    std::filesystem::path executable() const { return folder_ / options_.exeName; }
    std::filesystem::path settingsPath() const { return folder_ / (options_.exeName + ".ini"); }
    // Contents of the settings file; std::nullopt while there is none.
    std::optional<std::string> settingsText() const;

    // The window found at start (0 when windowName was empty).
    WindowId window() const { return window_; }
    // Visible windows with exactly the window name that belong to this
    // process, searched anew (window ids can change after hide and show).
    std::vector<WindowId> findWindows() const;
    std::optional<WindowId> waitForWindow(Millis timeout = kWaitTimeout);
    // Waits until no visible window of that name is left.
    bool waitForNoWindow(Millis timeout = kWaitTimeout);

    bool running() const;
    // Waits for the program to end by itself; std::nullopt when it is still
    // running after the timeout.
    std::optional<ExitStatus> waitForExit(Millis timeout = kWaitTimeout);
    // Sends a signal (SIGTERM by default) to the program alone.
    void signal(int sig = 15);

    // Everything the program wrote to stdout and stderr so far.
    std::string output() const;

private:
    std::optional<ExitStatus> checkExit() const;

    Desktop& desktop_;
    AppOptions options_;
    std::filesystem::path base_;    // private temp folder: folder_ and the output log
    std::filesystem::path folder_;
    pid_t pid_ = -1;
    WindowId window_ = 0;
    mutable std::optional<ExitStatus> exit_;
};

}  // namespace zentik::e2e
