/*
 * Drives the zentik main window through a Desktop and checks what it draws and saves. A MainWindow
 * reads the window's screen rectangle once, when it is built, and its pixel reads, grabs and
 * clicks add window-relative spots to that stored rectangle, so a window that has moved or come
 * back under another id needs a new object. The free functions around it start a one-colour window
 * to sample, pick values out of saved settings text, recompute the colour patterns for comparison
 * with a grab, and talk to the program through X and /proc.
 */
#include "main_window.h"
#include "support/menu.h"

#include <X11/Xlib.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#ifndef ZENTIK_E2E_PROBE
#error "ZENTIK_E2E_PROBE must name the built probe window"
#endif

namespace zentik::e2e::picker {

// The extra text follows the [mainform] keys directly, so lines in it that come before a section
// header of their own count as part of [mainform].
std::string settingsAt(int left, int top, const std::string& extra)
{
    return "[mainform]\ntop=" + std::to_string(top) + "\nleft=" + std::to_string(left) + "\n" + extra;
}

AppOptions zentikOptions(const std::string& extraSettings)
{
    AppOptions o;
    o.settings = settingsAt(kLeft, kTop, extraSettings);
    return o;
}

// A window id of 0 means the one the App holds.
MainWindow::MainWindow(Desktop& desktop, App& app, WindowId window)
    : desktop_(desktop), app_(app), window_(window ? window : app.window())
{
    const auto g = desktop_.x().geometry(window_);
    if (!g) throw std::runtime_error("the main window has no geometry");
    area_ = *g;
}

Rgb MainWindow::pixel(Spot s) const
{
    const auto [x, y] = onScreen(s);
    return desktop_.x().pixel(x, y);
}

Image MainWindow::patternImage() const
{
    return desktop_.x().grab({area_.x + imgColorPatan.x, area_.y + imgColorPatan.y, imgColorPatan.width, imgColorPatan.height});
}

Image MainWindow::clockImage() const
{
    return desktop_.x().grab({area_.x + Image1.x, area_.y + Image1.y, Image1.width, Image1.height});
}

bool MainWindow::waitForDial(Rgb colour) const
{
    return waitUntil([&] { return dial() == colour; });
}

bool MainWindow::waitForStatusBar(Rgb colour) const
{
    return waitUntil([&] { return statusBar() == colour; });
}

bool MainWindow::waitForPatternSquare(int x, int y, Rgb colour) const
{
    return waitUntil([&] { return patternSquare(x, y) == colour; });
}

void MainWindow::click(const Rect& control)
{
    click(centre(control));
}

void MainWindow::click(Spot s, int button)
{
    const auto [x, y] = onScreen(s);
    desktop_.input().clickAt(x, y, button);
}

void MainWindow::moveTo(Spot s)
{
    const auto [x, y] = onScreen(s);
    desktop_.input().moveMouse(x, y);
}

void MainWindow::focusWithoutClicking(const Rect& control)
{
    moveTo(centre(control));
    desktop_.input().mouseDown();
    // A button is clicked only when the release lands on it.
    moveTo({control.centreX(), control.bottom() + 40});
    desktop_.input().mouseUp();
}

void MainWindow::activate()
{
    desktop_.input().activate(window_);
}

// The steps short-circuit: without a menu nothing is chosen, and without a choice there is no wait
// for the window to vanish. False therefore means that one of the three did not happen.
bool MainWindow::hideByMenu()
{
    click(Image1Point, 3);
    const auto menu = waitForMenu(desktop_.x(), app_);
    return menu && chooseFirstItem(desktop_, *menu) && app_.waitForNoWindow();
}

std::optional<ExitStatus> MainWindow::quit()
{
    click(BitBtn3);
    return app_.waitForExit();
}

AppOptions colourWindow(Rgb colour, const Rect& place, const std::string& caption)
{
    char hex[8];
    // Padding to six digits keeps the leading zeros of a colour with little red; with the
    // terminator that takes seven of the eight bytes.
    std::snprintf(hex, sizeof hex, "%06X", unsigned(colour.hex()));
    AppOptions o;
    o.binary = ZENTIK_E2E_PROBE;
    o.exeName = "velmora-probe";
    o.windowName = caption;
    o.settings = std::string("colour=") + hex + "\n";
    o.args = {"--caption",
              caption,
              "--place",
              std::to_string(place.width),
              std::to_string(place.height),
              std::to_string(place.x),
              std::to_string(place.y)};
    return o;
}

void moveOverChosen(Desktop& desktop)
{
    desktop.input().moveMouse(kChosenPlace.centreX(), kChosenPlace.centreY());
}

// The first match wins. Section and key must match exactly, with no trimming of blanks or folding
// of case, and the value is everything after the first equals sign, possibly empty.
std::optional<std::string> iniValue(const std::string& text, const std::string& section, const std::string& key)
{
    std::istringstream lines(text);
    std::string line, current;
    while (std::getline(lines, line)) {
        // With CRLF line ends, a leftover carriage return would hide the closing bracket of a
        // header and stick to the values.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            current = line.substr(1, line.size() - 2);
            continue;
        }
        const auto eq = line.find('=');
        if (current == section && eq != std::string::npos && line.substr(0, eq) == key) return line.substr(eq + 1);
    }
    return std::nullopt;
}

std::optional<Rgb> savedColour(const std::string& text, const std::string& section)
{
    int v[3];
    const char* keys[] = {"red", "green", "blue"};
    for (int i = 0; i < 3; ++i) {
        const auto s = iniValue(text, section, keys[i]);
        if (!s) return std::nullopt;
        try {
            std::size_t used = 0;
            v[i] = std::stoi(*s, &used);
            // stoi stops quietly at the first non-digit, so "12x" is caught only by comparing the
            // characters used with the length. Empty, non-numeric or overflowing text throws
            // instead and also gives nullopt.
            if (used != s->size() || v[i] < 0 || v[i] > 255) return std::nullopt;
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
    return Rgb{std::uint8_t(v[0]), std::uint8_t(v[1]), std::uint8_t(v[2])};
}

std::uint32_t PatternModel::draw()
{
    // Unsigned arithmetic wraps modulo 2^32, which the sequence relies on.
    seed_ = seed_ * 134775813u + 1u;
    // Takes the high half of the 64-bit product, giving 0 to 254 and never 255. From seed 0 the
    // first draws are 0, 8 and 219, which make up kFirstTopLeft read as blue, green, red.
    return std::uint32_t((std::uint64_t(seed_) * 255u) >> 32);
}

// The seed carries over between calls, each using 13 x 13 x 3 = 507 draws, so reaching the second
// pattern means calling this once and dropping the result.
PatternModel::Pattern PatternModel::next()
{
    Pattern p;
    for (auto& column : p)
        for (Rgb& square : column) {
            // Blue is drawn first and red last; the declarators are evaluated left to right, so
            // reordering them would swap the channels.
            const std::uint32_t blue = draw(), green = draw(), red = draw();
            square = {std::uint8_t(red), std::uint8_t(green), std::uint8_t(blue)};
        }
    return p;
}

std::string comparePattern(const Image& screen, const PatternModel::Pattern& expected)
{
    // Checking the size first keeps the pixel reads inside the grab and the indexes below within 0
    // to 12.
    if (screen.width != 130 || screen.height != 130) return "the grab is not 130 x 130";
    for (int y = 0; y < 130; ++y)
        for (int x = 0; x < 130; ++x) {
            // Squares are 10 pixels wide and high: pixel 25,119 belongs to column 2, row 11.
            const Rgb want = expected[std::size_t(x / 10)][std::size_t(y / 10)];
            if (screen.at(x, y) != want) {
                std::ostringstream out;
                out << "pixel " << x << "," << y << " of the pattern is " << screen.at(x, y) << ", expected " << want;
                return out.str();
            }
        }
    return {};
}

void requestClose(const std::string& display, WindowId window)
{
    Display* dpy = XOpenDisplay(display.c_str());
    if (!dpy) throw std::runtime_error("cannot open display " + display);
    XEvent e;
    std::memset(&e, 0, sizeof e);
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    // With an empty event mask X delivers the event to the client that created the window, whether
    // or not the window is mapped.
    const Status sent = XSendEvent(dpy, window, False, NoEventMask, &e);
    // Makes the server process the event before the connection closes.
    XSync(dpy, False);
    XCloseDisplay(dpy);
    // Thrown only after the display is closed, so a failure does not leak the connection.
    if (!sent) throw std::runtime_error("the close request could not be sent");
}

std::optional<long> mainThreadWakeups(pid_t pid)
{
    // The thread whose id is the process id is the main thread.
    std::ifstream status("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        const std::string name = "voluntary_ctxt_switches:";
        // The name must start the line, or the nonvoluntary_ctxt_switches line would match as
        // well. For a process that is gone the file does not open, the loop never runs and the
        // result is nullopt.
        if (line.rfind(name, 0) == 0) return std::stol(line.substr(name.size()));
    }
    return std::nullopt;
}

}  // namespace zentik::e2e::picker
