// A screen that shows one fixed pixel under the cursor, or none (a failed
// read). Counts the reads and, given a log, notes each one there.
#pragma once

#include "picker/sample_step.h"

#include <optional>
#include <string>
#include <vector>

namespace zentik::test {

class FakePixelReader : public ScreenPixelReader {
public:
    explicit FakePixelReader(std::optional<TColor> value = 0x00563412, std::vector<std::string>* log = nullptr)
        : value(value), log_(log)
    {
    }

    std::optional<TColor> pixelUnderCursor() override
    {
        ++reads;
        if (log_)
            log_->push_back("read pixel");
        return value;
    }

    std::optional<TColor> value;
    int reads = 0;

private:
    std::vector<std::string>* log_;
};

} // namespace zentik::test
