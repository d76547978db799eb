// zentik-kwin-input: pointer and keys given to KWin itself, as from a person's mouse and
// keyboard, through KWin's fake-input protocol. xdotool's events (XTEST) reach only X
// clients on Xwayland; KWin's own moves, its window switcher and the Wayland clients
// (plasmashell's tray, the portal's dialogs) never see them.
//
// KWin offers the protocol only to programs a desktop entry grants it to
// (X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input, Exec naming this binary); scripts/desktop.sh
// writes that entry for the binary named by ZENTIK_KWIN_INPUT.
//
// Reads one command a line on standard input and answers each with "ok" once KWin has
// handled it (a round trip), or with "error: ..." and a nonzero exit when it cannot:
//   move X Y        pointer to X,Y in KWin's logical coordinates
//   button N 1|0    X button N (1 left, 2 middle, 3 right) pressed or released
//   key CODE 1|0    evdev key code pressed or released
#include "fake-input-client-protocol.h"

#include <wayland-client.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

namespace {

constexpr std::uint32_t kButtons[] = {0x110, 0x112, 0x111};  // BTN_LEFT, BTN_MIDDLE, BTN_RIGHT

struct Globals {
    org_kde_kwin_fake_input* input = nullptr;
    std::uint32_t version = 0;
};

void announce(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version)
{
    auto* g = static_cast<Globals*>(data);
    if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) != 0) return;
    g->version = version < 4 ? version : 4;
    g->input = static_cast<org_kde_kwin_fake_input*>(
        wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, g->version));
}

void withdraw(void*, wl_registry*, std::uint32_t) {}

constexpr wl_registry_listener kRegistry{announce, withdraw};

int fail(const std::string& why)
{
    std::cout << "error: " << why << std::endl;
    return 1;
}

}  // namespace

int main()
{
    wl_display* display = wl_display_connect(nullptr);
    if (!display) return fail("no Wayland display (WAYLAND_DISPLAY)");
    Globals g;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistry, &g);
    if (wl_display_roundtrip(display) < 0) return fail("the compositor did not answer");
    if (!g.input) return fail("the compositor offers no fake input to this program (is its desktop entry there?)");
    if (g.version < 4) return fail("the compositor's fake input lacks absolute motion and keys");
    org_kde_kwin_fake_input_authenticate(g.input, "zentik tests", "end-to-end tests of zentik");

    for (std::string line; std::getline(std::cin, line);) {
        std::istringstream in(line);
        std::string verb;
        in >> verb;
        if (verb == "move") {
            double x = 0, y = 0;
            if (!(in >> x >> y)) return fail("move wants X Y: " + line);
            org_kde_kwin_fake_input_pointer_motion_absolute(g.input, wl_fixed_from_double(x), wl_fixed_from_double(y));
        } else if (verb == "button") {
            int button = 0, pressed = 0;
            if (!(in >> button >> pressed) || button < 1 || button > 3)
                return fail("button wants 1, 2 or 3 and 1|0: " + line);
            org_kde_kwin_fake_input_button(g.input, kButtons[button - 1],
                                           pressed ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
        } else if (verb == "key") {
            unsigned code = 0;
            int pressed = 0;
            if (!(in >> code >> pressed)) return fail("key wants CODE 1|0: " + line);
            org_kde_kwin_fake_input_keyboard_key(g.input, code,
                                                 pressed ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
        } else {
            return fail("unknown command: " + line);
        }
        if (wl_display_roundtrip(display) < 0) return fail("the compositor went away");
        std::cout << "ok" << std::endl;
    }
    org_kde_kwin_fake_input_destroy(g.input);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return 0;
}
