// One Qt application object for a whole test program: made before the first test and
// destroyed after the last. App is QCoreApplication, QGuiApplication or QApplication.
//
//   ::testing::AddGlobalTestEnvironment(new QtAppEnvironment<QGuiApplication>);
//   ::testing::AddGlobalTestEnvironment(new QtAppEnvironment<QApplication>(installFontSubstitutions));
//
// A test program with a GUI application runs on the offscreen platform unless
// QT_QPA_PLATFORM says otherwise, so it also runs by hand without a display.
// The optional step runs right after the application is made, for what needs
// one to exist (the font substitutions of raster/qt_text.h, a style).
#pragma once

#include <QCoreApplication>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace zentik::test {

template <class App>
class QtAppEnvironment : public ::testing::Environment {
public:
    explicit QtAppEnvironment(std::function<void()> afterStart = {}) : afterStart_(std::move(afterStart)) {}

    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "zentik-test";
        static char* argv[] = {name, nullptr};
        if constexpr (!std::is_same_v<App, QCoreApplication>) {
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
                qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        app_ = std::make_unique<App>(argc, argv);
        if (afterStart_)
            afterStart_();
    }
    void TearDown() override { app_.reset(); }

private:
    std::function<void()> afterStart_;
    std::unique_ptr<App> app_;
};

} // namespace zentik::test
