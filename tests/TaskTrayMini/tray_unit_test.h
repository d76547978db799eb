// What the tray unit's tests share: handlers that log their calls and a
// fixture that starts each test with the unit freshly started.
#pragma once

#include "support/fakes/fake_tray.h"

#include <gtest/gtest.h>

#include <string>

namespace zentik::test {

inline std::string shiftText(TShiftState shift)
{
    return std::to_string(shift);
}

inline std::string buttonText(TMouseButton button)
{
    switch (button) {
    case TMouseButton::mbLeft:
        return "mbLeft";
    case TMouseButton::mbRight:
        return "mbRight";
    case TMouseButton::mbMiddle:
        return "mbMiddle";
    }
    return "?";
}

// A handler that logs its name and every argument.
inline TMouseEvent loggingHandler(std::string name, Log& log, const TTaskTrayMini* expectedSender)
{
    return [name = std::move(name), &log, expectedSender](TTaskTrayMini* Sender, TMouseButton Button,
                                                           TShiftState Shift, int X, int Y) {
        log.push_back(name + " " + buttonText(Button) + " " + shiftText(Shift) + " " + std::to_string(X) + ","
                      + std::to_string(Y) + (Sender == expectedSender ? "" : " (wrong sender)"));
    };
}

// Each test starts with the unit freshly started: an empty registry, no callback window.
class TrayUnitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TaskTrayMiniShutdown();
        TaskTrayMiniStartup();
    }
    void TearDown() override
    {
        TaskTrayMiniShutdown();
        TaskTrayMiniStartup();
    }
};

} // namespace zentik::test
