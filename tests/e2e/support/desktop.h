// One private headless desktop for the lifetime of the object, started and stopped through
// scripts/desktop.sh: the small test desktop (Xvfb, openbox and a tray host, each optional
// but Xvfb), or a real one (Xfce on Xvfb, KWin or GNOME Shell on Wayland, each with a session
// bus of its own).
//
// One per test process: ctest runs every test in a process of its own, so
// tests running side by side each get their own display. The constructor
// points DISPLAY and XDG_RUNTIME_DIR of this process at the new desktop (the
// programs the test starts inherit them) and puts them back on destruction.
#pragma once

#include "input.h"
#include "types.h"
#include "xconnection.h"

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zentik::e2e {

enum class DesktopKind {
    Openbox,  // Xvfb, openbox, trayer (XEmbed) and optionally tint2
    Xfce,     // Xfce 4.18 or 4.20: xfsettingsd, xfwm4, xfce4-panel, on a private session bus
    Kde,      // KWin 5.27 or 6 on Wayland with a rootless Xwayland, plasmashell; a private session bus
    Gnome,    // GNOME Shell 43 or 48 on Wayland with mutter's Xwayland; private session and system buses
};
const char* desktopName(DesktopKind kind);  // as scripts/desktop.sh --desktop spells it

struct DesktopOptions {
    DesktopKind kind = DesktopKind::Openbox;
    bool compositor = true;  // Xfce: xfwm4's compositor on or off (the Wayland compositors always are)
    bool windowManager = true;  // start openbox; off for a bare X server
    bool tray = true;  // start the system-tray host (Xfce: the panel's notification area; KDE: plasmashell;
                       // GNOME: the AppIndicator extension)
    bool taskbar = false;  // start a tint2 taskbar whose task buttons are magenta
    std::string screen{};  // "WxH"; empty: the script's default size
    int dpi = 0;         // Xft.dpi announced to the programs; 0: none
};
// "xfce, compositor off, no tray, 192 dpi": for test names and messages.
std::string describe(const DesktopOptions& options);

class Desktop {
public:
    struct Process {
        std::string name;  // "Xvfb", "openbox", "xfwm4", "xfce4-panel", ... or "watcher"
        pid_t pid = 0;
    };

    // Starts the desktop; throws std::runtime_error (with the script's
    // message) when it cannot.
    explicit Desktop(DesktopOptions options = {});
    // Saves a screenshot first when the running test has failed, then stops.
    ~Desktop();
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    const std::string& display() const { return display_; }  // ":N"
    const std::filesystem::path& stateDir() const { return state_; }
    const std::filesystem::path& runtimeDir() const { return runtime_; }
    // The desktop's own D-Bus session bus; empty when it has none.
    const std::string& sessionBus() const { return sessionBus_; }
    // The compositor's Wayland socket (KDE); empty on an X server.
    const std::string& waylandDisplay() const { return waylandDisplay_; }
    const DesktopOptions& options() const { return options_; }
    // GNOME: runs JavaScript in the shell (org.gnome.Shell.Eval); the value of its last
    // expression as JSON, or std::nullopt when the call or the script failed.
    std::optional<std::string> shellEval(const std::string& script);
    // KDE: runs a KWin script (JavaScript, `workspace` and `print`); the lines it printed,
    // or std::nullopt when it could not run.
    std::optional<std::vector<std::string>> kwinScript(const std::string& script);

    // Everything the desktop script started, in start order.
    const std::vector<Process>& processes() const { return processes_; }
    pid_t pidOf(const std::string& name) const;  // 0 when not started

    XConnection& x() { return *x_; }
    Input& input() { return *input_; }

    // Visible windows whose name matches the regular expression, as
    // "xdotool search --onlyvisible --name" finds them, less those the window manager
    // shows minimised (_NET_WM_STATE_HIDDEN; mutter leaves them mapped).
    std::vector<WindowId> searchVisible(const std::string& nameRegex);
    // Polls searchVisible until it finds a window; the first one found.
    std::optional<WindowId> waitForWindow(const std::string& nameRegex, Millis timeout = kWaitTimeout);

    // A screenshot of the whole screen as PNG, as the screen shows it: ImageMagick's
    // import on an X server, the compositor's own on Wayland (spectacle on KDE, the
    // shell's screenshot call on GNOME); false on failure.
    bool saveScreenshot(const std::filesystem::path& png);
    // A piece of the screen as the screen shows it: XConnection::grab on an X server, a
    // crop of the compositor's screenshot on Wayland (rootless Xwayland has no picture
    // of the screen). Throws std::runtime_error when it cannot.
    Image screenImage(const Rect& area);
    // Whether the compositor can show what it shows: not KWin 6 without a GPU device node,
    // where screenImage falls back to the X windows' own pixels (XConnection::grabWindows).
    bool compositorGivesPictures();
    // KDE: KWin's major version (5 or 6); 0 elsewhere.
    int kwinMajor() const;

    // Screenshot into the artifact folder (ZENTIK_E2E_ARTIFACTS), named after
    // the running test plus tag; the path is also printed. Empty on failure.
    std::filesystem::path saveTestScreenshot(const std::string& tag = "");

    // Stops the desktop now (the destructor does it otherwise). Returns false
    // when the script reported a problem. Calling it twice is harmless.
    bool stop();
    bool stopped() const { return stopped_; }

    // Path of scripts/desktop.sh, of the X helper it uses, and of the program KWin takes
    // input from (zentik-kwin-input).
    static std::filesystem::path script();
    static std::filesystem::path xtool();
    static std::filesystem::path kwinInputHelper();

private:
    void restoreEnvironment();

    DesktopOptions options_;
    std::string display_;
    std::string sessionBus_;
    std::string waylandDisplay_;
    std::filesystem::path state_;
    std::filesystem::path runtime_;
    std::vector<Process> processes_;
    std::unique_ptr<XConnection> x_;
    std::unique_ptr<Input> input_;
    std::vector<std::pair<std::string, std::optional<std::string>>> savedEnv_;
    bool stopped_ = false;
    bool screenshotTaken_ = false;
    std::optional<bool> compositorPictures_;
};

}  // namespace zentik::e2e
