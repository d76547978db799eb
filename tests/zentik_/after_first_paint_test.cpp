// Work held back until the window's first picture is out, and never held for good.
#include "support/qt_app_environment.h"
#include "zentik_/after_first_paint.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QWidget>
#include <QWindow>

using namespace zentik;

namespace {

[[maybe_unused]] auto* const qtApp =
    ::testing::AddGlobalTestEnvironment(new zentik::test::QtAppEnvironment<QApplication>);

template <class Done>
bool processUntil(Done done, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// Paints are counted so the test can tell whether the work came after the first one.
class CountingWindow : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

TEST(AfterFirstPaint, RunsOnceTheShownWindowHasPainted)
{
    CountingWindow window;
    window.resize(50, 50);
    window.winId(); // the native window exists, as the main window's does before its show
    int runs = 0, paintsSeenByWork = -1;
    afterFirstPaint(&window, [&] {
        ++runs;
        paintsSeenByWork = window.paints;
    });
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 0) << "ran before the window was even shown";

    window.show();
    ASSERT_TRUE(processUntil([&] { return runs > 0; }, 2000));
    EXPECT_GE(paintsSeenByWork, 1) << "ran before the first paint";
    // Later exposures do not run it again.
    window.hide();
    window.show();
    processUntil([] { return false; }, 200);
    EXPECT_EQ(runs, 1);
}

TEST(AfterFirstPaint, RunsAtOnceForAnExposedWindow)
{
    QWidget window;
    window.resize(50, 50);
    window.show();
    ASSERT_TRUE(processUntil([&] { return window.windowHandle()->isExposed(); }, 2000));
    bool ran = false;
    afterFirstPaint(&window, [&] { ran = true; });
    EXPECT_TRUE(ran);
}

TEST(AfterFirstPaint, ANeverShownWindowDoesNotHoldTheWorkForGood)
{
    // As when a window manager never maps the window: the work still comes, once.
    QWidget window;
    window.winId();
    int runs = 0;
    afterFirstPaint(&window, [&] { ++runs; });
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 0);
    ASSERT_TRUE(processUntil([&] { return runs > 0; }, 5000)) << "the work never ran";
    window.show(); // a late exposure runs nothing more
    processUntil([] { return false; }, 200);
    EXPECT_EQ(runs, 1);
}

TEST(AfterFirstPaint, AWindowGoneBeforeItsExposureTakesTheWorkWithIt)
{
    bool ran = false;
    {
        QWidget window;
        window.winId();
        afterFirstPaint(&window, [&] { ran = true; });
    }
    processUntil([] { return false; }, 1500);
    EXPECT_FALSE(ran);
}

} // namespace
