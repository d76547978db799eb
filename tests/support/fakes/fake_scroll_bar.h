// A colour bar stand-in: every read and write goes into a shared log, so a
// test can check the order of reads and writes; moves by the user stay out of it.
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

} // namespace zentik::test
