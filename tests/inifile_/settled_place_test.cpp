// The place the settings keep, through the events of a window's showing: the program's
// own placing, the window manager framing and placing the window, reads of the X server
// before and after, hides and drags.
#include "inifile_/settled_place.h"

#include <gtest/gtest.h>

#include <ostream>
#include <variant>
#include <vector>

namespace zentik {

std::ostream& operator<<(std::ostream& out, const WindowPlace& p)
{
    return out << p.left << "," << p.top;
}

namespace {

struct Ask { WindowPlace place; };
struct Show {};
struct Hide {};
// A read of the X server: at `place`, viewable or not (unmapped, or in a frame not mapped yet).
struct Read { WindowPlace place; bool viewable; };
using Step = std::variant<Ask, Show, Hide, Read>;

struct Sequence {
    const char* name;
    std::vector<Step> steps;
    WindowPlace kept;
};

constexpr WindowPlace Saved{300, 200};
constexpr WindowPlace FrameOrigin{0, 0}; // where a window manager's new frame stands before it is placed

WindowPlace run(const std::vector<Step>& steps)
{
    SettledPlace place;
    for (const Step& step : steps) {
        if (const auto* a = std::get_if<Ask>(&step))
            place.ask(a->place);
        else if (std::holds_alternative<Show>(step))
            place.shown();
        else if (std::holds_alternative<Hide>(step))
            place.hidden();
        else if (const auto* r = std::get_if<Read>(&step))
            place.read({r->place, r->viewable});
    }
    return place.place();
}

TEST(SettledPlace, KeepsOnlyPlacesTheWindowManagerHasSettled)
{
    const Sequence cases[] = {
        {"the loaded place, nothing read", {Ask{Saved}, Show{}}, Saved},
        {"read in the frame before the frame is placed", {Ask{Saved}, Show{}, Read{FrameOrigin, false}}, Saved},
        {"read in the unplaced frame, then once shown",
         {Ask{Saved}, Show{}, Read{FrameOrigin, false}, Read{Saved, true}}, Saved},
        {"placed below a panel", {Ask{{0, 0}}, Show{}, Read{{0, 31}, true}}, (WindowPlace{0, 31})},
        {"dragged by the window manager",
         {Ask{Saved}, Show{}, Read{Saved, true}, Read{{450, 310}, true}, Read{{460, 330}, true}},
         (WindowPlace{460, 330})},
        {"read before the first show", {Ask{Saved}, Read{FrameOrigin, true}}, Saved},
        {"read after a hide", {Ask{Saved}, Show{}, Read{{500, 400}, true}, Hide{}, Read{FrameOrigin, true}},
         (WindowPlace{500, 400})},
        {"shown again after a hide, then placed",
         {Ask{Saved}, Show{}, Hide{}, Read{FrameOrigin, true}, Show{}, Read{{10, 20}, true}}, (WindowPlace{10, 20})},
        {"shown again, framed anew", {Ask{Saved}, Show{}, Hide{}, Show{}, Read{FrameOrigin, false}}, Saved},
        {"the program's own place after a read",
         {Ask{Saved}, Show{}, Read{{310, 210}, true}, Ask{{50, 50}}, Read{FrameOrigin, false}}, (WindowPlace{50, 50})},
    };
    for (const Sequence& c : cases)
        EXPECT_EQ(run(c.steps), c.kept) << c.name;
}

TEST(SettledPlace, SaysWhetherAReadWasTaken)
{
    SettledPlace place(Saved);
    place.shown();
    EXPECT_FALSE(place.read({FrameOrigin, false}));
    EXPECT_TRUE(place.read({{301, 202}, true}));
    place.hidden();
    EXPECT_FALSE(place.read({{5, 6}, true}));
    EXPECT_EQ(place.place(), (WindowPlace{301, 202}));
}

} // namespace
} // namespace zentik
