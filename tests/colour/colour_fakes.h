// Stand-ins for the three bars and the four readout boxes. Every call goes
// into one shared log, so a test can check the order of reads and writes.
#pragma once

#include "colour/colour.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zentik::test {

class FakeBar : public ScrollBar {
public:
    FakeBar(std::string name, std::vector<std::string>& log, int position = 125)
        : name_(std::move(name)), log_(log), position_(position)
    {
    }

    int position() const override
    {
        log_.push_back("read " + name_);
        return position_;
    }

    void setPosition(int position) override
    {
        // The interface promises values already clamped by the caller.
        if (position < 0 || position > 255)
            ADD_FAILURE() << name_ << " got an unclamped position " << position;
        log_.push_back("set " + name_ + "=" + std::to_string(position));
        writes.push_back(position);
        position_ = position;
    }

    // Moves the thumb the way a user would, outside the log.
    void place(int position) { position_ = position; }
    int at() const { return position_; }

    std::vector<int> writes;

private:
    std::string name_;
    std::vector<std::string>& log_;
    int position_;
};

class FakeBox : public TextBox {
public:
    FakeBox(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}

    std::string text() const override { return text_; }

    void setText(const std::string& text) override
    {
        log_.push_back("text " + name_ + "=" + text);
        ++setCount;
        text_ = text;
    }

    // Text typed by the user, outside the log and the count.
    void type(const std::string& text) { text_ = text; }

    int setCount = 0;

private:
    std::string name_;
    std::vector<std::string>& log_;
    std::string text_;
};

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
