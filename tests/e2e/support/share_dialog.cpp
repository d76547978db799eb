#include "share_dialog.h"

#include "input.h"
#include "process.h"

#include <cstdio>
#include <string>

namespace zentik::e2e {
namespace {

constexpr const char* kDialogs = "['Screen Share', 'Share Screen'].includes(w.title)";

}  // namespace

std::optional<ShareDialog> shareDialog(Desktop& desktop)
{
    const std::optional<std::string> at = desktop.shellEval(
        std::string("(() => { const w = global.get_window_actors().map(a => a.meta_window)"
                    ".find(w => ") + kDialogs + "); if (!w) return null;"
        " const r = w.get_frame_rect();"
        " return [r.x, r.y, r.width, r.height, w.title === 'Share Screen' ? 1 : 0]; })()");
    ShareDialog d{};
    int chosen = 0;
    // A dialog just mapped may not stand at its place yet.
    if (!at || std::sscanf(at->c_str(), "[%d,%d,%d,%d,%d]", &d.x, &d.y, &d.width, &d.height, &chosen) != 5
        || (d.x == 0 && d.y == 0))
        return std::nullopt;
    d.monitorChosen = chosen != 0;
    return d;
}

bool shareDialogShows(Desktop& desktop, Millis within)
{
    return waitUntil([&] { return shareDialog(desktop).has_value(); }, within);
}

bool answerShareDialog(Desktop& desktop, const std::function<std::pair<int, int>(const ShareDialog&)>& where)
{
    return waitUntil([&] {
        const auto d = shareDialog(desktop);
        if (!d)
            return desktop.shellEval(std::string("global.get_window_actors().map(a => a.meta_window).some(w => ")
                                     + kDialogs + ")")
                   == std::optional<std::string>("false");
        const auto [x, y] = where(*d);
        desktop.input().clickAt(x, y);
        return waitUntil([&] { return !shareDialog(desktop); }, 2s);
    }, 20s, 0ms);
}

bool acceptShareDialog(Desktop& desktop)
{
    if (!shareDialogShows(desktop)) return false;
    const auto d = shareDialog(desktop);
    if (!d) return false;
    if (!d->monitorChosen) {
        const auto [x, y] = d->monitor();
        desktop.input().clickAt(x, y);
    }
    return answerShareDialog(desktop, &ShareDialog::share);
}

}  // namespace zentik::e2e
