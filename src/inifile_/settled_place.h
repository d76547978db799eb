// The main window's place as the settings keep it: where the program put the window
// itself, or where the X server has it once the window manager shows it. A window
// manager that frames a window (openbox) creates the frame at 0,0, puts the window in
// it and only then moves the frame to its place and maps it; a place read in between
// is the frame's 0,0, not the window's. Only a read of a viewable window (every frame round
// it mapped, so placed) is taken.
#pragma once

namespace zentik {

struct WindowPlace {
    int left = 0;
    int top = 0;
    friend bool operator==(const WindowPlace&, const WindowPlace&) = default;
};

// The X server's answer to where the window's top-left pixel is.
struct PlaceReading {
    WindowPlace place;
    bool viewable = false; // the window and every frame round it mapped at both ends of the read
};

class SettledPlace {
public:
    explicit SettledPlace(WindowPlace start = {}) : place_(start) {}

    // The program puts the window at `place` itself (the settings' place, clamped to the
    // monitors, and put back at every show): kept at once.
    void ask(WindowPlace place) { place_ = place; }
    // Shown: the window manager places the window from now on.
    void shown() { shown_ = true; }
    // Hidden or withdrawn: reads are void until it is shown again.
    void hidden() { shown_ = false; }
    // A read of where the window stands: taken only from a viewable window that has not
    // been hidden since it was shown. True when taken.
    bool read(const PlaceReading& reading);

    WindowPlace place() const { return place_; }

private:
    WindowPlace place_;
    bool shown_ = false;
};

} // namespace zentik
