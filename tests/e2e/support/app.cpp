/*
 * Starts one copy of a program on a test desktop, watches it and its windows, and clears both
 * away. The constructor prepares the folder, settings and environment, spawns the process, then
 * polls until a matching window shows or the process ends. Later queries search the desktop's
 * windows afresh, while questions about the process go through checkExit(), which looks without
 * reaping. The destructor alone reaps a successfully built object's process, so the pid stays
 * valid for signals and window matching throughout the object's life.
 */
#include "app.h"

#include "process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <ostream>
#include <sstream>
#include <stdexcept>

#ifndef ZENTIK_BINARY
#error "ZENTIK_BINARY must name the built program"
#endif

namespace zentik::e2e {
namespace {

// Puts a backslash before each regex metacharacter, so that a window title is matched literally:
// "a.b" becomes "a\.b" and no longer matches "axb".
std::string escapeRegex(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) out += '\\';
        out += c;
    }
    return out;
}

// Undo any permission change a test made, so that the folder can go.
void makeRemovable(const std::filesystem::path& dir)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
    // The iterator enters a directory only when it is incremented, after the body has run, so a
    // directory locked by a test is opened up before its contents are read.
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        // Links are passed over because fs::permissions follows them and would change the target,
        // which may lie outside the folder.
        if (!it->is_symlink(ec))
            fs::permissions(it->path(), fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, ec);
        if (it->is_directory(ec) && !it->is_symlink(ec))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
}

// Keeps error messages short by giving the last n bytes: with n = 4000, a text of 5000 bytes comes
// back as "..." and its final 4000.
std::string tail(const std::string& text, std::size_t n)
{
    return text.size() <= n ? text : "..." + text.substr(text.size() - n);
}

}  // namespace

std::filesystem::path defaultBinary()
{
    // A variable that is set but empty counts as unset.
    if (const char* v = std::getenv("ZENTIK_BINARY"); v && *v) return v;
    return ZENTIK_BINARY;
}

std::ostream& operator<<(std::ostream& os, const ExitStatus& s)
{
    if (s.exited) return os << "exit code " << s.code;
    return os << "killed by signal " << s.signal;
}

App::App(Desktop& desktop, AppOptions options) : desktop_(desktop), options_(std::move(options))
{
    namespace fs = std::filesystem;
    // Inside the desktop's state folder, so that even a test process killed
    // outright leaves nothing behind once the desktop stops.
    base_ = makeTempFolder(desktop_.stateDir(), "app");
    folder_ = base_ / "app";
    try {
        fs::create_directory(folder_);
        fs::copy_file(options_.binary, executable(), fs::copy_options::overwrite_existing);
        if (options_.settings) writeTextFile(settingsPath(), *options_.settings);

        // X11 through the desktop's display, whatever the caller's session is, and the
        // Wayland display of a Wayland desktop, as its session gives it to every program;
        // options_.env may still override any of these.
        std::vector<std::string> set{"DISPLAY=" + desktop_.display(),
                                     "XDG_RUNTIME_DIR=" + desktop_.runtimeDir().string(), "QT_QPA_PLATFORM=xcb"};
        std::vector<std::string> unset{"WAYLAND_DISPLAY"};
        if (!desktop_.waylandDisplay().empty()) {
            set.push_back("WAYLAND_DISPLAY=" + desktop_.waylandDisplay());
            unset.clear();
        }
        for (const std::string& e : options_.env) {
            // The name keeps its "=", so only the same variable is replaced:
            // "QT_QPA_PLATFORM=wayland" yields "QT_QPA_PLATFORM=", which drops the default
            // "QT_QPA_PLATFORM=xcb" before the new entry is added.
            const std::string name = e.substr(0, e.find('=') + 1);
            std::erase_if(set, [&](const std::string& s) { return s.rfind(name, 0) == 0; });
            set.push_back(e);
        }
        std::vector<std::string> argv{executable().string()};
        argv.insert(argv.end(), options_.args.begin(), options_.args.end());
        pid_ = spawnProcess(argv, environmentWith(set, unset), base_ / "output.log");

        if (!options_.windowName.empty()) {
            // An early exit ends the wait too, so a program that crashes at start is reported at
            // once and not after the whole startTimeout.
            const bool found = waitUntil([&] { return !findWindows().empty() || checkExit().has_value(); },
                                         options_.startTimeout, 50ms);
            // Tested before found, because the wait also succeeds when the process has ended.
            if (auto status = checkExit())
                throw std::runtime_error(executable().string() + " ended before showing its window ("
                                         + [&] { std::ostringstream s; s << *status; return s.str(); }()
                                         + "); output:\n" + tail(output(), 4000));
            if (!found) {
                desktop_.saveTestScreenshot("no-window");
                throw std::runtime_error("no visible window named \"" + options_.windowName + "\" within "
                                         + std::to_string(options_.startTimeout.count()) + " ms; output:\n"
                                         + tail(output(), 4000));
            }
            window_ = findWindows().front();
        }
    } catch (...) {
        // A constructor that throws gets no destructor call, so the cleanup is done here. pid_ is
        // still -1 when the failure came before the spawn, and then there is nothing to kill or
        // reap.
        if (pid_ > 0) {
            kill(-pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        makeRemovable(base_);
        std::error_code ec;
        fs::remove_all(base_, ec);
        throw;
    }
}

App::~App()
{
    if (::testing::Test::HasFailure()) {
        // The screenshot needs a desktop that is still up; the program's output is printed either
        // way.
        if (!desktop_.stopped()) desktop_.saveTestScreenshot("failure");
        std::cerr << "[e2e] output of " << options_.exeName << " (pid " << pid_ << "):\n"
                  << tail(output(), 4000) << "[e2e] end of output\n";
    }
    // The process is not reaped before this point, so its pid, which is also
    // its process group's id, cannot have been reused by anybody else.
    kill(-pid_, SIGKILL);
    kill(pid_, SIGKILL);
    // A signal arriving in the test process can interrupt waitpid, so it is retried until the
    // child is reaped.
    while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
    makeRemovable(base_);
    std::error_code ec;
    std::filesystem::remove_all(base_, ec);
}

std::optional<std::string> App::settingsText() const { return readTextFile(settingsPath()); }

std::vector<WindowId> App::findWindows() const
{
    std::vector<WindowId> found = desktop_.searchVisible("^" + escapeRegex(options_.windowName) + "$");
    XConnection& x = desktop_.x();
    // Windows that state no pid are kept, since nothing shows that they belong to another process;
    // only a differing pid rules one out.
    std::erase_if(found, [&](WindowId w) {
        const auto owner = x.pid(w);
        return owner && *owner != pid_;
    });
    // Windows the window manager manages come first.
    std::stable_partition(found.begin(), found.end(), [&](WindowId w) { return x.inClientList(w); });
    return found;
}

std::optional<WindowId> App::waitForWindow(Millis timeout)
{
    return waitForValue<WindowId>(
        [&]() -> std::optional<WindowId> {
            const auto found = findWindows();
            if (found.empty()) return std::nullopt;
            return found.front();
        },
        timeout, 50ms);
}

bool App::waitForNoWindow(Millis timeout)
{
    return waitUntil([&] { return findWindows().empty(); }, timeout, 50ms);
}

std::optional<ExitStatus> App::checkExit() const
{
    // The first exit seen is remembered, so later calls return the same status without asking the
    // system again.
    if (exit_) return exit_;
    // Zeroed because waitid with WNOHANG also returns 0 when the child is still running; si_pid
    // left at 0 tells that case apart.
    siginfo_t info{};
    // WNOWAIT: look, but leave the process unreaped until the destructor.
    if (waitid(P_PID, id_t(pid_), &info, WEXITED | WNOWAIT | WNOHANG) != 0 || info.si_pid == 0)
        return std::nullopt;
    ExitStatus s;
    // si_status holds the exit code after a normal exit and the signal number otherwise, so
    // si_code decides which field receives it.
    s.exited = info.si_code == CLD_EXITED;
    (s.exited ? s.code : s.signal) = info.si_status;
    exit_ = s;
    return exit_;
}

bool App::running() const { return !checkExit().has_value(); }

std::optional<ExitStatus> App::waitForExit(Millis timeout)
{
    // The result of the wait is not needed: the check below gives the status, or nullopt if the
    // process is still running.
    waitUntil([&] { return checkExit().has_value(); }, timeout, 20ms);
    return checkExit();
}

void App::signal(int sig)
{
    if (running()) kill(pid_, sig);
}

// A log that cannot be read gives an empty string, so error messages can be built at any stage.
std::string App::output() const { return readTextFile(base_ / "output.log").value_or(""); }

}  // namespace zentik::e2e
