// Real mouse and keyboard input through xdotool, as a person would give it; on GNOME,
// pointer and keys through the compositor's own virtual devices instead (see below).
// Every call throws std::runtime_error when xdotool (or the compositor) fails.
#pragma once

#include "types.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zentik::e2e {

class XConnection;

class Input {
public:
    explicit Input(const XConnection& x) : x_(x) {}

    // Runs a script in the compositor and returns its value as JSON; std::nullopt on failure.
    using CompositorScript = std::function<std::optional<std::string>(const std::string&)>;
    // Pointer and keys from now on through virtual devices of the compositor (mutter's, by
    // GNOME Shell's Eval), as from a person's mouse and keyboard: the compositor and every
    // client see them. Mutter's Xwayland takes xdotool's events (XTEST) for X clients only,
    // and loses the pointer's window whenever mutter's own pointer is elsewhere.
    void throughCompositor(CompositorScript run);

    // Moves the pointer and waits until X reports it there.
    void moveMouse(int x, int y);
    void click(int button = 1);
    void doubleClick(int button = 1);
    void clickAt(int x, int y, int button = 1);  // move, then click
    void mouseDown(int button = 1);
    void mouseUp(int button = 1);
    // Press and release a drag from one screen point to another, in steps,
    // so that the receiver sees motion in between.
    void drag(int fromX, int fromY, int toX, int toY, int button = 1, int steps = 8);

    // Key names as xdotool knows them: "space", "ctrl+q", "Escape", "a".
    // Keys go to the focused window; activate it first.
    void key(const std::string& keys);
    void keyDown(const std::string& keys);
    void keyUp(const std::string& keys);
    void type(const std::string& text);

    // Activates (raises and focuses) a window and waits for it.
    void activate(WindowId w);
    // Gives a window the input focus and waits for it.
    void focus(WindowId w);

    // Any other xdotool command; returns its standard output.
    std::string xdotool(const std::vector<std::string>& args);

private:
    void compositor(const std::string& script);
    void button(int button, bool press);
    void keys(const std::string& keys, bool press, bool release);

    const XConnection& x_;
    CompositorScript compositor_;
};

}  // namespace zentik::e2e
