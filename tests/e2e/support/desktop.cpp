#include "desktop.h"

#include "process.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <thread>

#ifndef ZENTIK_SOURCE_DIR
#error "ZENTIK_SOURCE_DIR must name the source tree"
#endif
#ifndef ZENTIK_XTOOL_PATH
#error "ZENTIK_XTOOL_PATH must name the built zentik-xtool"
#endif
#ifndef ZENTIK_KWIN_INPUT_PATH
#error "ZENTIK_KWIN_INPUT_PATH must name the built zentik-kwin-input"
#endif
#ifndef ZENTIK_E2E_ARTIFACTS
#error "ZENTIK_E2E_ARTIFACTS must name the folder for failure screenshots"
#endif

namespace zentik::e2e {
namespace {

std::optional<std::string> getEnv(const char* name)
{
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
}

// The script prints NAME=VALUE lines meant for the shell; our own paths never
// need quoting, and anything that does is refused rather than misread.
std::string plainValue(const std::string& name, const std::string& value)
{
    if (value.empty() || value.find_first_of("'\"\\$` ") != std::string::npos)
        throw std::runtime_error("desktop.sh printed an unexpected " + name + "=" + value);
    return value;
}

std::string safeFileName(std::string text)
{
    for (char& c : text)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '_') c = '_';
    return text;
}

}  // namespace

const char* desktopName(DesktopKind kind)
{
    switch (kind) {
    case DesktopKind::Openbox: return "openbox";
    case DesktopKind::Xfce: return "xfce";
    case DesktopKind::Kde: return "kde";
    case DesktopKind::Gnome: return "gnome";
    }
    return "?";
}

std::string describe(const DesktopOptions& o)
{
    std::string s = desktopName(o.kind);
    if (o.kind == DesktopKind::Xfce) s += o.compositor ? ", compositor on" : ", compositor off";
    if (!o.tray) s += ", no tray";
    if (o.dpi > 0) s += ", " + std::to_string(o.dpi) + " dpi";
    return s;
}

std::filesystem::path Desktop::script() { return std::filesystem::path(ZENTIK_SOURCE_DIR) / "scripts" / "desktop.sh"; }

std::filesystem::path Desktop::xtool()
{
    if (auto v = getEnv("ZENTIK_XTOOL"); v && !v->empty()) return *v;
    return ZENTIK_XTOOL_PATH;
}

std::filesystem::path Desktop::kwinInputHelper() { return ZENTIK_KWIN_INPUT_PATH; }

Desktop::Desktop(DesktopOptions options) : options_(options)
{
    // The script uses the helper built with the tests instead of compiling one, and on KDE
    // grants KWin's fake input to the tests' input helper.
    savedEnv_.emplace_back("ZENTIK_XTOOL", getEnv("ZENTIK_XTOOL"));
    setenv("ZENTIK_XTOOL", xtool().c_str(), 1);
    savedEnv_.emplace_back("ZENTIK_KWIN_INPUT", getEnv("ZENTIK_KWIN_INPUT"));
    setenv("ZENTIK_KWIN_INPUT", kwinInputHelper().c_str(), 1);

    std::vector<std::string> argv{"bash", script().string(), "start", "--watch", std::to_string(getpid())};
    if (options.kind != DesktopKind::Openbox) {
        argv.insert(argv.end(), {"--desktop", desktopName(options.kind)});
        argv.insert(argv.end(), {"--compositor", options.compositor ? "on" : "off"});
    }
    if (!options.windowManager) argv.push_back("--no-wm");
    if (!options.tray) argv.push_back("--no-tray");
    if (options.taskbar) argv.push_back("--taskbar");
    if (!options.screen.empty()) argv.insert(argv.end(), {"--screen", options.screen});
    if (options.dpi > 0) argv.insert(argv.end(), {"--dpi", std::to_string(options.dpi)});
    const CommandResult r = runCommand(argv, 120s);
    if (!r.ok()) {
        restoreEnvironment();
        throw std::runtime_error("the headless desktop did not start (desktop.sh exit " + std::to_string(r.status)
                                 + "):\n" + r.err);
    }
    std::istringstream lines(r.out);
    std::string line;
    while (std::getline(lines, line)) {
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string name = line.substr(0, eq), value = line.substr(eq + 1);
        if (name == "DISPLAY") display_ = plainValue(name, value);
        else if (name == "XDG_RUNTIME_DIR") runtime_ = plainValue(name, value);
        else if (name == "ZENTIK_DESKTOP_STATE") state_ = plainValue(name, value);
        else if (name == "DBUS_SESSION_BUS_ADDRESS") sessionBus_ = plainValue(name, value);
        else if (name == "WAYLAND_DISPLAY") waylandDisplay_ = plainValue(name, value);
    }
    if (state_.empty()) {
        restoreEnvironment();
        throw std::runtime_error("desktop.sh did not name its state folder:\n" + r.out);
    }
    try {
        if (display_.empty() || runtime_.empty()) throw std::runtime_error("desktop.sh output incomplete:\n" + r.out);
        std::istringstream pids(readTextFile(state_ / "pids").value_or(""));
        Process p;
        std::string ticks;
        while (pids >> p.name >> p.pid >> ticks) processes_.push_back(p);

        for (const char* name : {"DISPLAY", "XDG_RUNTIME_DIR", "DBUS_SESSION_BUS_ADDRESS", "WAYLAND_DISPLAY"})
            savedEnv_.emplace_back(name, getEnv(name));
        setenv("DISPLAY", display_.c_str(), 1);
        setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
        // The tests' own D-Bus calls, and the programs they start, use the desktop's bus.
        if (!sessionBus_.empty()) setenv("DBUS_SESSION_BUS_ADDRESS", sessionBus_.c_str(), 1);
        if (!waylandDisplay_.empty()) setenv("WAYLAND_DISPLAY", waylandDisplay_.c_str(), 1);
        x_ = std::make_unique<XConnection>(display_);
        input_ = std::make_unique<Input>(*x_);
        if (options_.kind == DesktopKind::Gnome) {
            input_->throughCompositor(mutterInput([this](const std::string& script) { return shellEval(script); }));
            // On GNOME 48 the first click of a just-started desktop reached no X window:
            // one on the bare wallpaper first, before any test's own.
            input_->clickAt(640, 700);
            std::this_thread::sleep_for(300ms);
        } else if (options_.kind == DesktopKind::Kde)
            input_->throughCompositor(kwinInput(*x_, kwinInputHelper()));
    } catch (...) {
        stop();
        throw;
    }
}

Desktop::~Desktop()
{
    if (!stopped_ && ::testing::Test::HasFailure() && !screenshotTaken_) saveTestScreenshot("failure");
    stop();
}

pid_t Desktop::pidOf(const std::string& name) const
{
    for (const Process& p : processes_)
        if (p.name == name) return p.pid;
    return 0;
}

std::vector<WindowId> Desktop::searchVisible(const std::string& nameRegex)
{
    const CommandResult r = runCommand({"xdotool", "search", "--onlyvisible", "--name", nameRegex}, 30s);
    std::vector<WindowId> out;
    std::istringstream ids(r.out);
    WindowId w;
    while (ids >> w) out.push_back(w);
    // Mutter keeps a minimised window mapped (its previews stay live): viewable, yet not shown.
    if (x_) std::erase_if(out, [&](WindowId id) { return x_->hasNetWmState(id, "_NET_WM_STATE_HIDDEN"); });
    return out;
}

std::optional<WindowId> Desktop::waitForWindow(const std::string& nameRegex, Millis timeout)
{
    return waitForValue<WindowId>(
        [&]() -> std::optional<WindowId> {
            const auto found = searchVisible(nameRegex);
            if (found.empty()) return std::nullopt;
            return found.front();
        },
        timeout, 50ms);
}

std::optional<std::vector<std::string>> Desktop::kwinScript(const std::string& script)
{
    if (stopped_ || options_.kind != DesktopKind::Kde) return std::nullopt;
    // KWin writes what a script prints to its own output ("js: TEXT"), which the desktop
    // keeps in its log: the lines between this run's two marks are the script's.
    static int runs = 0;
    const std::string name = "zentik-script-" + std::to_string(++runs);
    const auto file = state_ / (name + ".js");
    {
        std::ofstream out(file);
        out << "print('" << name << " begin');\n(() => {\n" << script << "\n})();\nprint('" << name << " end');\n";
        if (!out) return std::nullopt;
    }
    const auto call = [](const std::string& path, const std::string& method, std::vector<std::string> args) {
        std::vector<std::string> argv{"gdbus", "call", "--session", "--dest", "org.kde.KWin", "--object-path", path,
                                      "--method", method};
        argv.insert(argv.end(), args.begin(), args.end());
        return runCommand(argv, 30s);
    };
    const CommandResult loaded = call("/Scripting", "org.kde.kwin.Scripting.loadScript", {file.string(), name});
    int id = -1;
    if (!loaded.ok() || std::sscanf(loaded.out.c_str(), "(%d,)", &id) != 1 || id < 0) return std::nullopt;
    // KWin 6 names a script's object /Scripting/ScriptN, KWin 5 /N.
    if (!call("/Scripting/Script" + std::to_string(id), "org.kde.kwin.Script.run", {}).ok()
        && !call("/" + std::to_string(id), "org.kde.kwin.Script.run", {}).ok())
        return std::nullopt;
    std::optional<std::vector<std::string>> printed;
    waitUntil([&] {
        std::ifstream log(state_ / "kwin_wayland.log");
        std::vector<std::string> lines;
        bool inside = false;
        for (std::string line; std::getline(log, line);) {
            const std::size_t js = line.find("js: ");
            if (js == std::string::npos) continue;
            const std::string text = line.substr(js + 4);
            if (text == name + " begin") inside = true, lines.clear();
            else if (text == name + " end" && inside) return printed.emplace(lines), true;
            else if (inside) lines.push_back(text);
        }
        return false;
    }, 10s);
    call("/Scripting", "org.kde.kwin.Scripting.unloadScript", {name});
    return printed;
}

std::optional<std::string> Desktop::shellEval(const std::string& script)
{
    if (stopped_ || options_.kind != DesktopKind::Gnome) return std::nullopt;
    // gdbus reads an argument as GVariant text when it can: a script such as "'a'" would
    // arrive without its quotes. Handed over as a quoted string, it always arrives whole.
    std::string quoted = "'";
    for (const char c : script) {
        if (c == '\\' || c == '\'') quoted += '\\';
        quoted += c;
    }
    quoted += '\'';
    const CommandResult r = runCommand({"gdbus", "call", "--session", "--dest", "org.gnome.Shell", "--object-path",
                                        "/org/gnome/Shell", "--method", "org.gnome.Shell.Eval", quoted},
                                       30s);
    // "(true, 'RESULT')": the shell hands back JSON in GVariant's quoting (double quotes
    // when it holds a single one), which escapes only the quote and backslashes in what
    // JSON.stringify gives.
    const std::string head = "(true, ";
    if (!r.ok() || r.out.compare(0, head.size(), head) != 0 || r.out.size() < head.size() + 3) return std::nullopt;
    const char quote = r.out[head.size()];
    const std::size_t end = r.out.rfind(std::string(1, quote) + ")");
    if ((quote != '\'' && quote != '"') || end == std::string::npos || end <= head.size()) return std::nullopt;
    std::string out;
    for (std::size_t i = head.size() + 1; i < end; ++i) {
        if (r.out[i] == '\\' && i + 1 < end) ++i;
        out += r.out[i];
    }
    return out;
}

bool Desktop::saveScreenshot(const std::filesystem::path& png)
{
    if (stopped_) return false;
    if (options_.kind == DesktopKind::Gnome) {
        // Rootless Xwayland has no picture of the screen: the shell takes it (allowed
        // from any client in the unsafe mode desktop.sh turns on). It writes only to an
        // absolute path.
        const auto target = std::filesystem::absolute(png);
        std::error_code ec;
        std::filesystem::remove(target, ec);
        const CommandResult r = runCommand({"gdbus", "call", "--session", "--dest", "org.gnome.Shell.Screenshot",
                                            "--object-path", "/org/gnome/Shell/Screenshot", "--method",
                                            "org.gnome.Shell.Screenshot.Screenshot", "false", "false",
                                            target.string()},
                                           60s);
        return r.ok() && r.out.rfind("(true,", 0) == 0 && std::filesystem::exists(target);
    }
    if (!waylandDisplay_.empty()) {
        // Rootless Xwayland has no picture of the screen: ask the compositor.
        const CommandResult r = runCommand(
            {"env", "QT_QPA_PLATFORM=wayland", "spectacle", "--background", "--nonotify", "--fullscreen", "--output",
             png.string()},
            60s);
        return r.ok() && std::filesystem::exists(png);
    }
    const CommandResult r = runCommand({"/usr/bin/import", "-display", display_, "-window", "root", png.string()}, 60s);
    return r.ok();
}

int Desktop::kwinMajor() const
{
    // desktop.sh notes KWin's major version: the packaged binary may not run here.
    int major = 0;
    if (options_.kind == DesktopKind::Kde) std::ifstream(state_ / "kwin-major") >> major;
    return major;
}

bool Desktop::compositorGivesPictures()
{
    if (options_.kind != DesktopKind::Kde) return true;
    if (!compositorPictures_) {
        // KWin 6 composites with QPainter without a GPU device node, and its screenshot
        // effect is "not supported" there (5.27 took them in software).
        compositorPictures_ = kwinMajor() < 6 || std::filesystem::exists("/dev/dri");
    }
    return *compositorPictures_;
}

Image Desktop::screenImage(const Rect& area)
{
    if (waylandDisplay_.empty()) return x().grab(area);
    if (!compositorGivesPictures()) return x().grabWindows(area);
    const auto png = state_ / "screen-image.png";
    if (!saveScreenshot(png)) throw std::runtime_error("the compositor gave no screenshot");
    const std::string crop = std::to_string(area.width) + "x" + std::to_string(area.height) + "+"
                             + std::to_string(area.x) + "+" + std::to_string(area.y);
    const CommandResult r = runCommand({"convert", png.string(), "-crop", crop, "+repage", "-depth", "8", "rgb:-"}, 60s);
    const std::size_t pixels = std::size_t(area.width) * std::size_t(area.height);
    if (!r.ok() || r.out.size() != 3 * pixels)
        throw std::runtime_error("cannot cut " + crop + " from the screenshot: " + r.err);
    Image image{area.width, area.height, {}};
    image.pixels.reserve(pixels);
    for (std::size_t i = 0; i < pixels; ++i)
        image.pixels.push_back({std::uint8_t(r.out[3 * i]), std::uint8_t(r.out[3 * i + 1]), std::uint8_t(r.out[3 * i + 2])});
    return image;
}

std::filesystem::path Desktop::saveTestScreenshot(const std::string& tag)
{
    std::filesystem::path dir = getEnv("ZENTIK_E2E_ARTIFACTS").value_or(ZENTIK_E2E_ARTIFACTS);
    std::string name = "desktop";
    if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info())
        name = std::string(info->test_suite_name()) + "." + info->name();
    if (!tag.empty()) name += "." + tag;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const auto file = dir / (safeFileName(name) + ".png");
    if (!saveScreenshot(file)) {
        std::cerr << "[e2e] could not save a screenshot to " << file << '\n';
        return {};
    }
    screenshotTaken_ = true;
    std::cerr << "[e2e] screenshot: " << file.string() << '\n';
    return file;
}

bool Desktop::stop()
{
    if (stopped_) return true;
    stopped_ = true;
    // Close our own connection first: Xlib ends the process when the server
    // goes away under an open connection.
    input_.reset();
    x_.reset();
    const CommandResult r = runCommand({"bash", script().string(), "stop", state_.string()}, 60s);
    restoreEnvironment();
    if (!r.ok()) std::cerr << "[e2e] desktop.sh stop: " << r.err;
    return r.ok();
}

void Desktop::restoreEnvironment()
{
    for (auto it = savedEnv_.rbegin(); it != savedEnv_.rend(); ++it) {
        if (it->second) setenv(it->first.c_str(), it->second->c_str(), 1);
        else unsetenv(it->first.c_str());
    }
    savedEnv_.clear();
}

}  // namespace zentik::e2e
