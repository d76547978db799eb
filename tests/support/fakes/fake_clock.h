// A local clock fixed at one instant that counts how it was read. With
// recordOrder it also notes the order of the reads ('t' time, 'd' day); off by
// default, as noting allocates and the allocation tests count allocations.
#pragma once

#include "clock/face.h"

#include <functional>
#include <vector>

namespace zentik::test {

class FakeClock final : public LocalClock {
public:
    explicit FakeClock(ClockTime time = {10, 8, 30, 0}, int day = 5) : time(time), day(day) {}

    ClockTime timeOfDay() override
    {
        ++timeCalls;
        if (recordOrder)
            order.push_back('t');
        return time;
    }
    int dayOfMonth() override
    {
        ++dayCalls;
        if (recordOrder)
            order.push_back('d');
        if (onDayRead)
            onDayRead();
        return day;
    }

    ClockTime time;
    int day;
    int timeCalls = 0;
    int dayCalls = 0;
    bool recordOrder = false;
    std::vector<char> order;
    // Runs inside each day read, before the answer: a test looks at what was
    // already done at that moment.
    std::function<void()> onDayRead;
};

} // namespace zentik::test
