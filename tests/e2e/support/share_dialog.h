// GNOME's screen-share dialog (xdg-desktop-portal-gnome's "Screen Share" on GNOME 43,
// "Share Screen" on 48), found through the shell and answered through the shell's own
// pointer as a user would. Both have Cancel at the left of their header, Share at its
// right, and the monitors below.
#pragma once

#include "desktop.h"
#include "types.h"

#include <functional>
#include <optional>
#include <utility>

namespace zentik::e2e {

struct ShareDialog {
    int x, y, width, height;  // its frame
    bool monitorChosen;       // GNOME 48's dialog comes with the first monitor chosen; 43's with none

    std::pair<int, int> cancel() const { return {x + 49, y + 22}; }
    std::pair<int, int> share() const { return {x + width - 47, y + 22}; }
    // The (first) monitor, a row on GNOME 43 (a second click on 48's card would unchoose it).
    std::pair<int, int> monitor() const { return {x + width / 2, y + height * 6 / 10}; }
};

// The dialog, once it stands at its place; std::nullopt while there is none (or on a
// desktop other than GNOME).
std::optional<ShareDialog> shareDialog(Desktop& desktop);
bool shareDialogShows(Desktop& desktop, Millis within = kWaitTimeout);

// Clicks the point `where` picks of the dialog until it goes (a dialog fading in takes no
// click); false when it stays.
bool answerShareDialog(Desktop& desktop, const std::function<std::pair<int, int>(const ShareDialog&)>& where);

// Shares the screen: the monitor where none is chosen yet, then Share. False when no
// dialog shows or it stays.
bool acceptShareDialog(Desktop& desktop);

}  // namespace zentik::e2e
