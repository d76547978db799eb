/*
 * Moves the pointer round a circle at a fixed pace until the object is destroyed, and counts the
 * moves. The constructor computes the points of one round and hands them either to a timer script
 * inside GNOME Shell or to a thread with its own X connection. The count lives where the moves are
 * made, in the shell's global object or in an atomic, and moves() asks the matching place. The
 * destructor ends whichever of the two was started.
 */
#include "pointer_circle.h"

#include <X11/Xlib.h>

#include <chrono>
#include <cmath>
#include <numbers>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace zentik::bench {
namespace {

// The points of one round, starting at the right and going clockwise on the screen.
std::vector<std::pair<int, int>> pointsOf(const Circle& c)
{
    std::vector<std::pair<int, int>> points;
    for (int i = 0; i < c.steps; ++i) {
        const double a = 2 * std::numbers::pi * i / c.steps;
        // With centre (700, 575), radius 70 and 24 steps, point 0 is (770, 575) and point 6 is
        // (700, 645), which is lower on the screen because y grows downwards.
        points.emplace_back(c.centreX + int(std::lround(c.radius * std::cos(a))),
                            c.centreY + int(std::lround(c.radius * std::sin(a))));
    }
    return points;
}

std::string jsPoints(const std::vector<std::pair<int, int>>& points)
{
    std::string js = "[";
    // The comma after the last point is harmless: a JavaScript array literal ignores one trailing
    // comma, so the length that the script wraps on stays right.
    for (const auto& [x, y] : points) js += "[" + std::to_string(x) + "," + std::to_string(y) + "],";
    return js + "]";
}

}  // namespace

PointerCircle::PointerCircle(e2e::Desktop& desktop, const Circle& circle)
    : desktop_(desktop), inShell_(desktop.options().kind == e2e::DesktopKind::Gnome)
{
    const auto points = pointsOf(circle);
    if (inShell_) {
        // A short timer looks at the clock and moves the pointer when the next point is
        // due: the shell's timers fire late while it paints, and a timer of the step's own
        // length would slow the whole round by that much each time.
        const auto started = desktop.shellEval(
            "(() => { const GLib = imports.gi.GLib, C = imports.gi.Clutter;"
            " if (!global.zentikCircle) global.zentikCircle = {pointer: C.get_default_backend().get_default_seat()"
            ".create_virtual_device(C.InputDeviceType.POINTER_DEVICE)};"
            " const c = global.zentikCircle, path = " + jsPoints(points) + ", t0 = GLib.get_monotonic_time();"
            " c.moves = 0; let last = -1;"
            " c.source = GLib.timeout_add(GLib.PRIORITY_DEFAULT, 5, () => {"
            " const now = GLib.get_monotonic_time(), i = Math.floor((now - t0) / " + std::to_string(circle.stepMs * 1000) + ");"
            " if (i !== last) { last = i; const [x, y] = path[i % path.length];"
            " c.pointer.notify_absolute_motion(now, x, y); c.moves++; }"
            " return GLib.SOURCE_CONTINUE; });"
            " return true; })()");
        // The script's own last value is true, so another answer, or none, means it did not run to
        // its end.
        if (started != std::optional<std::string>("true")) throw std::runtime_error("the shell did not move the pointer");
        return;
    }
    Display* display = XOpenDisplay(desktop.display().c_str());
    if (!display) throw std::runtime_error("cannot open the display " + desktop.display());
    // The thread outlives this constructor, so it takes copies of points and stepMs; a reference
    // to circle or to the local vector would dangle. It also takes over display and closes it.
    x11_ = std::thread([this, display, points, stepMs = circle.stepMs] {
        const Window root = DefaultRootWindow(display);
        auto next = std::chrono::steady_clock::now();
        for (std::size_t i = 0; !stopping_; i = (i + 1) % points.size()) {
            XWarpPointer(display, None, root, 0, 0, 0, 0, points[i].first, points[i].second);
            // Xlib buffers requests and this loop never waits for a reply, so without the flush
            // the warps would sit in the buffer.
            XFlush(display);
            ++moves_;
            // Counted from the last due time and not from now, so a late wake-up does not lengthen
            // the round.
            next += std::chrono::milliseconds(stepMs);
            std::this_thread::sleep_until(next);
        }
        XCloseDisplay(display);
    });
}

PointerCircle::~PointerCircle() { stop(); }

long PointerCircle::moves()
{
    if (!inShell_) return moves_;
    const auto n = desktop_.shellEval("global.zentikCircle.moves");
    // -1 stands for a shell that gave no answer, which a real count cannot be.
    return n ? std::stol(*n) : -1;
}

void PointerCircle::stop()
{
    if (inShell_) {
        desktop_.shellEval("imports.gi.GLib.source_remove(global.zentikCircle.source)");
        return;
    }
    // The flag must be set before the join. The thread looks at it once per step, so the join can
    // wait about one stepMs.
    stopping_ = true;
    x11_.join();
}

}  // namespace zentik::bench
