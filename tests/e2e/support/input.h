// Real mouse and keyboard input through xdotool, as a person would give it; on the Wayland
// desktops, pointer and keys through the compositor itself instead (see below).
// Every call throws std::runtime_error when xdotool (or the compositor) fails.
#pragma once

#include "compositor_input.h"
#include "types.h"

#include <memory>
#include <string>
#include <vector>

namespace zentik::e2e {

class XConnection;

class Input {
public:
    explicit Input(const XConnection& x) : x_(x) {}

    // Pointer and keys from now on through the compositor itself (mutter's virtual devices,
    // KWin's fake input), as from a person's mouse and keyboard: the compositor and every
    // client see them. Xwayland takes xdotool's events (XTEST) for X clients only, and
    // mutter's loses the pointer's window whenever mutter's own pointer is elsewhere.
    void throughCompositor(std::unique_ptr<CompositorInput> input);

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
    void keys(const std::string& keys, bool press, bool release);

    const XConnection& x_;
    std::unique_ptr<CompositorInput> compositor_;
};

}  // namespace zentik::e2e
