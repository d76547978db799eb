/*
 * Finds the screen-share dialog by running a script inside the compositor, parses the frame it
 * reports, and clicks points worked out from that frame. Each attempt looks the dialog up afresh,
 * so a dialog that moved is clicked at its present place. Success means that the dialog has gone,
 * not that a click was sent.
 */
#include "share_dialog.h"

#include "input.h"
#include "process.h"

#include <cstdio>
#include <string>

namespace zentik::e2e {
namespace {

// A script expression over a variable named w, so both scripts that embed it must call their
// lambda parameter w.
constexpr const char* kDialogs = "['Screen Share', 'Share Screen'].includes(w.title)";

// GNOME: any dialog at all, placed or not.
bool gnomeDialogMapped(Desktop& desktop)
{
    // Only a plain "false" counts as no dialog. A failed evaluation counts as mapped, so
    // answerShareDialog does not take it for success.
    return desktop.shellEval(std::string("global.get_window_actors().map(a => a.meta_window).some(w => ") + kDialogs
                             + ")")
           != std::optional<std::string>("false");
}

}  // namespace

// KDE's places, measured on Plasma 5.27 at its default font: the buttons from the bottom
// right corner, the second card in proportion to the frame.
std::pair<int, int> ShareDialog::cancel() const
{
    if (kind == DesktopKind::Kde) return {x + width - 50, y + height - 25};
    return {x + 49, y + 22};
}

std::pair<int, int> ShareDialog::share() const
{
    if (kind == DesktopKind::Kde) return {x + width - 138, y + height - 25};
    return {x + width - 47, y + 22};
}

std::pair<int, int> ShareDialog::monitor() const
{
    // Multiplying before dividing keeps the integer proportion: a 1024 by 1072 frame gives offsets
    // 744 and 476.
    if (kind == DesktopKind::Kde) return {x + width * 372 / 512, y + height * 238 / 536};
    return {x + width / 2, y + height * 6 / 10};
}

std::optional<ShareDialog> shareDialog(Desktop& desktop)
{
    ShareDialog d{};
    d.kind = desktop.options().kind;
    if (d.kind == DesktopKind::Kde) {
        const auto printed = desktop.kwinScript(
            "for (const c of (workspace.windowList ? workspace.windowList() : workspace.clientList()))"
            " if (c.caption.startsWith('Screen Sharing')) {"
            " const g = c.frameGeometry; print([g.x, g.y, g.width, g.height].join(' ')); }");
        // Only the first printed line is used, and a frame at 0, 0 is taken as not placed yet.
        if (!printed || printed->empty()
            || std::sscanf(printed->front().c_str(), "%d %d %d %d", &d.x, &d.y, &d.width, &d.height) != 4
            || (d.x == 0 && d.y == 0))
            return std::nullopt;
        d.monitorChosen = false;
        return d;
    }
    const std::optional<std::string> at = desktop.shellEval(
        std::string("(() => { const w = global.get_window_actors().map(a => a.meta_window)"
                    ".find(w => ") + kDialogs + "); if (!w) return null;"
        " const r = w.get_frame_rect();"
        " return [r.x, r.y, r.width, r.height, w.title === 'Share Screen' ? 1 : 0]; })()");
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
        // On GNOME a missing result can also mean a dialog without a place yet, so the looser
        // mapped check must agree before it counts as gone.
        if (!d) return desktop.options().kind == DesktopKind::Kde || !gnomeDialogMapped(desktop);
        const auto [x, y] = where(*d);
        desktop.input().clickAt(x, y);
        // This inner wait gives a click up to two seconds to work, which is why the outer loop
        // adds no pause.
        return waitUntil([&] { return !shareDialog(desktop); }, 2s);
    }, 20s, 0ms);
}

bool acceptShareDialog(Desktop& desktop)
{
    if (!shareDialogShows(desktop)) return false;
    const auto d = shareDialog(desktop);
    if (!d) return false;
    // The monitor is clicked once, outside the retry loop, because a repeated click could undo the
    // choice.
    if (!d->monitorChosen) {
        const auto [x, y] = d->monitor();
        desktop.input().clickAt(x, y);
    }
    return answerShareDialog(desktop, &ShareDialog::share);
}

}  // namespace zentik::e2e
