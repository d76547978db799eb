// The pointer going steadily round a circle, as a hand circles a spot while picking: one
// path and one pace on every desktop, so that X11 and Wayland are measured alike.
#pragma once

#include "support/desktop.h"

#include <atomic>
#include <thread>

namespace zentik::bench {

struct Circle {
    int centreX, centreY, radius;
    int steps;   // points on one round
    int stepMs;  // time from one point to the next
};

class PointerCircle {
public:
    // Starts the pointer going round: on X11 through the X server itself (a warp as from
    // a mouse), on GNOME through a virtual pointer of mutter driven by a timer in the shell
    // (xdotool's motion reaches only the X clients there). Throws std::runtime_error when
    // it cannot.
    PointerCircle(e2e::Desktop& desktop, const Circle& circle);
    ~PointerCircle();
    PointerCircle(const PointerCircle&) = delete;
    PointerCircle& operator=(const PointerCircle&) = delete;

    // Pointer moves given so far.
    long moves();

private:
    void stop();

    e2e::Desktop& desktop_;
    const bool inShell_;
    std::atomic<bool> stopping_{false};
    std::atomic<long> moves_{0};
    std::thread x11_;
};

}  // namespace zentik::bench
