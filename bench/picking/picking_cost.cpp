// What picking costs the program: the CPU time of all the zentik process's threads per
// second of wall time while its live picker runs, on a private headless desktop: openbox
// on Xvfb (the picker reads the X server) or GNOME Shell on Wayland (it reads the
// desktop's screen cast, once its share dialog has been accepted as a user accepts it).
// The pointer goes steadily round the left edge of another window, half over the window
// and half over the background, so the colour picked keeps changing.
//
//   zentik-picking-cost --desktop openbox|gnome [--seconds N] [--warmup N]
//
// Prints "MS_PER_SECOND MOVES_PER_SECOND" (the pointer's moves while measured) on one
// line; on failure, why, on standard error, with exit status 1. The program measured is
// $ZENTIK_BINARY when set, else the one built beside this.
#include "pointer_circle.h"

#include "support/click.h"
#include "support/e2e.h"
#include "support/settings_file.h"
#include "support/share_dialog.h"
#include "support/spots.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <thread>

namespace zentik::bench {
namespace {

using namespace e2e;

constexpr Rect kOtherWindow{700, 500, 200, 150};
constexpr Rgb kOtherColour = Rgb::fromHex(0x2E8B57);  // the probe window's sea green
constexpr Rgb kPickingStatus{255, 255, 0};            // the status bar's right part while picking
// Round the other window's left edge once every 2.4 s, a move every 100 ms: each of the
// picker's samples (one per 100 ms) sees a new point. Headless GNOME Shell, which paints
// in software, did not keep up with a move every 50 ms on two shared cores.
constexpr Circle kPath{kOtherWindow.x, kOtherWindow.y + kOtherWindow.height / 2, 70, 24, 100};

struct Options {
    DesktopKind desktop = DesktopKind::Openbox;
    int seconds = 60;
    int warmup = 5;
};

[[noreturn]] void usage()
{
    throw std::invalid_argument("usage: zentik-picking-cost --desktop openbox|gnome [--seconds N] [--warmup N]");
}

Options parse(int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (i + 1 >= argc) usage();
        const std::string v = argv[++i];
        if (a == "--desktop" && v == "openbox") o.desktop = DesktopKind::Openbox;
        else if (a == "--desktop" && v == "gnome") o.desktop = DesktopKind::Gnome;
        else if (a == "--seconds" || a == "--warmup") {
            std::size_t end = 0;
            int n = -1;
            try {
                n = std::stoi(v, &end);
            } catch (const std::logic_error&) {
                usage();
            }
            if (end != v.size() || n < (a == "--seconds" ? 1 : 0)) usage();
            (a == "--seconds" ? o.seconds : o.warmup) = n;
        } else
            usage();
    }
    return o;
}

// Time on a CPU of all the process's threads, in nanoseconds (the scheduler's statistics,
// as measure.sh reads them).
long long cpuNanoseconds(pid_t pid)
{
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    long long total = 0;
    for (const auto& task : std::filesystem::directory_iterator(tasks)) {
        long long ns = 0;
        if (std::ifstream(task.path() / "schedstat") >> ns) total += ns;
    }
    return total;
}

Rgb pixelAt(Desktop& desktop, WindowId w, Spot s)
{
    const auto g = desktop.x().geometry(w);
    if (!g) throw std::runtime_error("the program's window is gone");
    const auto [x, y] = onScreen(*g, s);
    return desktop.screenImage({x, y, 1, 1}).at(0, 0);
}

AppOptions otherWindow()
{
    AppOptions o;
    o.binary = ZENTIK_E2E_PROBE;
    o.exeName = "velmora-probe";
    o.windowName = "Velmora-probe";
    o.args = {"--place", std::to_string(kOtherWindow.width), std::to_string(kOtherWindow.height),
              std::to_string(kOtherWindow.x), std::to_string(kOtherWindow.y)};
    return o;
}

void measure(const Options& o)
{
    using Clock = std::chrono::steady_clock;
    std::cerr << "picking-cost: starting " << desktopName(o.desktop) << "\n";
    Desktop desktop({.kind = o.desktop, .tray = false});
    App other(desktop, otherWindow());
    SettingsFile settings;
    settings.left = 100, settings.top = 200;
    App app(desktop, settings.options());
    const WindowId w = app.window();
    if (!waitUntil([&] { return pixelAt(desktop, w, spots::Image1Dial) == Rgb::fromHex(0x88CCFF); }))
        throw std::runtime_error("the program showed no dial");

    clickWindow(desktop, w, centre(spots::bbtnpen));
    if (o.desktop == DesktopKind::Gnome && !acceptShareDialog(desktop))
        throw std::runtime_error("GNOME's share dialog did not show, or stayed");
    const auto warmupEnd = Clock::now() + std::chrono::seconds(o.warmup);
    PointerCircle pointer(desktop, kPath);
    if (!waitUntil([&] { return pixelAt(desktop, w, spots::Image1Dial) == kOtherColour; }))
        throw std::runtime_error("the dial did not follow the pointer: the picker did not start");
    std::this_thread::sleep_until(warmupEnd);

    std::cerr << "picking-cost: measuring for " << o.seconds << " s\n";
    const long moves0 = pointer.moves();
    const long long ns0 = cpuNanoseconds(app.pid());
    const auto t0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(o.seconds));
    const long long ns1 = cpuNanoseconds(app.pid());
    const auto t1 = Clock::now();
    const long moves1 = pointer.moves();
    if (pixelAt(desktop, w, spots::StatusBar1Right) != kPickingStatus)
        throw std::runtime_error("the picker stopped while measured");
    if (!app.running()) throw std::runtime_error("the program ended while measured");

    const double wall = std::chrono::duration<double>(t1 - t0).count();
    std::printf("%.3f %.1f\n", double(ns1 - ns0) / 1e6 / wall, double(moves1 - moves0) / wall);
}

}  // namespace
}  // namespace zentik::bench

int main(int argc, char** argv)
{
    try {
        zentik::bench::measure(zentik::bench::parse(argc, argv));
        return 0;
    } catch (const std::exception& e) {
        // On one line, the last, for measure.sh to show: a desktop's or the program's
        // own lines of output follow the first.
        std::string why = e.what();
        while (!why.empty() && why.back() == '\n') why.pop_back();
        for (std::size_t at = why.find('\n'); at != std::string::npos; at = why.find('\n', at))
            why.replace(at, 1, " | ");
        std::cerr << "picking-cost: " << why << "\n";
        return 1;
    }
}
