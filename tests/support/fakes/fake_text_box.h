// A readout box stand-in: every text the program sets goes into a shared log
// and a count; text typed by the user stays out of both.
#pragma once

#include "colour/colour.h"

#include <string>
#include <vector>

namespace zentik::test {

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

} // namespace zentik::test
