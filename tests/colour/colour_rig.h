// The colour tools on stand-in bars and readout boxes, sharing one log.
#pragma once

#include "colour/colour.h"
#include "support/fakes/fake_scroll_bar.h"
#include "support/fakes/fake_text_box.h"

#include <string>
#include <vector>

namespace zentik::test {

// The widgets of the colour tools with the defaults loaded into both slots.
struct ColourRig {
    std::vector<std::string> log;
    FakeBar red{"red", log};
    FakeBar green{"green", log};
    FakeBar blue{"blue", log};
    FakeBox edrgb16{"edrgb16", log};
    FakeBox edBGR{"edBGR", log};
    FakeBox Edrgb10{"Edrgb10", log};
    FakeBox edRGB100{"edRGB100", log};
    ColourState state;

    ColourRig()
    {
        state.baniro.set(136, 204, 255);
        state.mojiro.set(17, 153, 17);
    }

    ColourBars bars() { return ColourBars{red, green, blue}; }
    ColourReadouts readouts() { return ColourReadouts{edrgb16, edBGR, Edrgb10, edRGB100}; }
    void placeBars(int r, int g, int b)
    {
        red.place(r);
        green.place(g);
        blue.place(b);
    }
    std::vector<std::string> texts() const
    {
        return {edrgb16.text(), edBGR.text(), Edrgb10.text(), edRGB100.text()};
    }
    int totalSetText() const
    {
        return edrgb16.setCount + edBGR.setCount + Edrgb10.setCount + edRGB100.setCount;
    }
};

inline bool sameSlot(const ColorSlot& a, const ColorSlot& b)
{
    return a.Red == b.Red && a.Green == b.Green && a.Blue == b.Blue && a.Color == b.Color;
}

} // namespace zentik::test
