#include "menu.h"

#include "app.h"
#include "desktop.h"
#include "process.h"
#include "spots.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace zentik::e2e {

std::vector<WindowId> openMenus(const XConnection& x, const App& app)
{
    const auto icons = x.trayIcons();
    std::vector<WindowId> out;
    for (WindowId w : x.windowsNamed("Velmora"))
        if (w != app.window() && x.pid(w) == app.pid() && !x.inClientList(w) && x.isViewable(w)
            && std::find(icons.begin(), icons.end(), w) == icons.end())
            out.push_back(w);
    return out;
}

std::optional<WindowId> waitForMenu(const XConnection& x, const App& app)
{
    return waitForValue<WindowId>([&]() -> std::optional<WindowId> {
        const auto found = openMenus(x, app);
        if (found.empty()) return std::nullopt;
        return found.front();
    });
}

std::optional<WindowId> openClockMenu(Desktop& desktop, const App& app)
{
    const auto g = desktop.x().geometry(app.window());
    if (!g) return std::nullopt;
    const auto [x, y] = onScreen(*g, spots::Image1Point);
    desktop.input().clickAt(x, y, 3);
    return waitForMenu(desktop.x(), app);
}

bool chooseFirstItem(Desktop& desktop, WindowId menu)
{
    const auto g = desktop.x().geometry(menu);
    if (!g) return false;
    const auto [x, y] = firstMenuItem(*g);
    // A person's pointer reaches the item in many small motions. Qt 6.8's menus ignore the
    // release of a pointer that made fewer than seven since the menu opened, when the
    // program had not seen the pointer before (a menu a tray host asked for): one jump there
    // would close the menu and choose nothing. The motions are paced: given all at once on a
    // busy machine, a compositor's Xwayland passed them on as fewer.
    for (int step = 12; step > 0; --step) {
        desktop.input().moveMouse(x - 2 * step, y);
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
    desktop.input().clickAt(x, y);
    return true;
}

}  // namespace zentik::e2e
