// A main window stand-in that records what the settings do to it.
#pragma once

#include "inifile_/settings.h"

#include <string>
#include <vector>

namespace zentik::test {

class FakeWindow : public SettingsWindow {
public:
    FakeWindow(int width = 370, int height = 153) : width_(width), height_(height) {}

    int Top() const override { return top_; }
    int Left() const override { return left_; }
    void setTop(int top) override
    {
        top_ = top;
        calls.push_back("top " + std::to_string(top));
    }
    void setLeft(int left) override
    {
        left_ = left;
        calls.push_back("left " + std::to_string(left));
    }
    int Width() const override { return width_; }
    int Height() const override { return height_; }
    void setTopmost(bool topmost) override { calls.push_back(topmost ? "topmost on" : "topmost off"); }

    // Places the window without recording it, as a drag by the user would.
    void moveTo(int left, int top)
    {
        left_ = left;
        top_ = top;
    }

    std::vector<std::string> calls;

private:
    int top_ = 0;
    int left_ = 0;
    int width_;
    int height_;
};

} // namespace zentik::test
