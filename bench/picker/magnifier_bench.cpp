// The magnifier's cost while picking: one frame (read the 15 x 15 square, place the
// window, paint it), and the CPU per second of the picker alone against the picker
// with the magnifier following the pointer, with the picker's tick lateness.
// Needs an X display (Xvfb will do).
#include "picker/magnifier.h"
#include "picker/x11_screen_reader.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>

namespace {

QApplication* xcbApplication()
{
    // Left to the process's end: destroying a widget application from static
    // destructors, after Qt's own statics are gone, crashes.
    static QApplication* app = nullptr;
    if (!app) {
        static int argc = 3;
        static char name[] = "magnifier_bench";
        static char platformFlag[] = "-platform";
        static char platform[] = "xcb";
        static char* argv[] = {name, platformFlag, platform, nullptr};
        app = new QApplication(argc, argv);
    }
    return app;
}

bool haveDisplay(benchmark::State& state)
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        state.SkipWithError("DISPLAY is not set: this benchmark reads a real X screen (try Xvfb)");
        return false;
    }
    xcbApplication();
    return true;
}

double processCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

void BM_MagnifierSquareRead(benchmark::State& state)
{
    if (!haveDisplay(state))
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(zentik::readSquareAroundCursor(15));
}
BENCHMARK(BM_MagnifierSquareRead)->Repetitions(3)->ReportAggregatesOnly(true);

// A whole frame with a fresh picture each time: read, place, paint.
void BM_MagnifierFrame(benchmark::State& state)
{
    if (!haveDisplay(state))
        return;
    unsigned shift = 0;
    zentik::Magnifier magnifier([&shift](int span) {
        auto square = zentik::readSquareAroundCursor(span);
        if (square) // a changing picture, so every frame repaints
            square->pixels[0] ^= ++shift;
        return square;
    });
    QImage target(magnifier.size(), QImage::Format_RGB32);
    for (auto _ : state) {
        magnifier.followPointer();
        magnifier.render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_MagnifierFrame)->Repetitions(3)->ReportAggregatesOnly(true);

// Two seconds of the event loop with the picker's 100 ms sample running, with and
// without the magnifier (range 1 / 0). Counters: CPU milliseconds per second of
// wall time, and how late the picker's sample came at worst and on average.
void BM_PickingCpuPerSecond(benchmark::State& state)
{
    if (!haveDisplay(state))
        return;
    const bool withMagnifier = state.range(0) != 0;
    double cpuMsPerS = 0;
    double lateMax = 0;
    double lateSum = 0;
    int samples = 0;
    for (auto _ : state) {
        zentik::Magnifier magnifier;
        zentik::X11ScreenPixelReader reader;
        QTimer picker;
        picker.setInterval(100);
        QElapsedTimer sinceLast;
        QObject::connect(&picker, &QTimer::timeout, [&] {
            const double gap = double(sinceLast.nsecsElapsed()) / 1e6;
            sinceLast.restart();
            const double late = std::max(0.0, gap - 100.0);
            lateMax = std::max(lateMax, late);
            lateSum += late;
            ++samples;
            benchmark::DoNotOptimize(reader.pixelUnderCursor());
        });
        magnifier.setActive(withMagnifier);
        const double cpu0 = processCpuSeconds();
        QElapsedTimer wall;
        wall.start();
        sinceLast.start();
        picker.start();
        QEventLoop loop;
        QTimer::singleShot(2000, &loop, &QEventLoop::quit);
        loop.exec();
        picker.stop();
        magnifier.setActive(false);
        cpuMsPerS = (processCpuSeconds() - cpu0) * 1000.0 / (double(wall.elapsed()) / 1000.0);
    }
    state.counters["cpu_ms_per_s"] = cpuMsPerS;
    state.counters["picker_late_max_ms"] = lateMax;
    state.counters["picker_late_mean_ms"] = samples ? lateSum / samples : 0.0;
}
BENCHMARK(BM_PickingCpuPerSecond)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
