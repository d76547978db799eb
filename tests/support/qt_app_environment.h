// One Qt application object for a whole test program: made before the first test and
// destroyed after the last. App is QGuiApplication or QApplication.
#pragma once

#include <gtest/gtest.h>

#include <memory>

namespace zentik::test {

template <class App>
class QtAppEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "zentik-test";
        static char* argv[] = {name, nullptr};
        app_ = std::make_unique<App>(argc, argv);
    }
    void TearDown() override { app_.reset(); }

private:
    std::unique_ptr<App> app_;
};

} // namespace zentik::test
