// Cost of one picker sample on the real X server, and of the clock tick's
// bar-to-readout step when nothing has changed.
#include "colour/colour.h"
#include "picker/x11_screen_reader.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

QGuiApplication* xcbApplication()
{
    static std::unique_ptr<QGuiApplication> app;
    if (!app) {
        // QGuiApplication keeps a reference to argc and goes on using argv while it lives, so
        // these must be static rather than locals of this call. The -platform argument wins over
        // QT_QPA_PLATFORM in the environment.
        static int argc = 3;
        static char name[] = "picker_bench";
        static char platformFlag[] = "-platform";
        static char platform[] = "xcb";
        static char* argv[] = {name, platformFlag, platform, nullptr};
        app = std::make_unique<QGuiApplication>(argc, argv);
    }
    return app.get();
}

void BM_X11ScreenPixelReaderSample(benchmark::State& state)
{
    // Tested before the application is built, because Qt ends the process when its xcb plugin
    // finds no display; a skip lets the other benchmark still run.
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        state.SkipWithError("DISPLAY is not set: this benchmark reads a real X screen (try Xvfb)");
        return;
    }
    xcbApplication();
    zentik::X11ScreenPixelReader reader;
    // One trial read comes first, since otherwise a display where the read fails would be timed on
    // its failing path.
    if (!reader.pixelUnderCursor()) {
        state.SkipWithError("the pixel under the cursor cannot be read on this display");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(reader.pixelUnderCursor());
}
BENCHMARK(BM_X11ScreenPixelReaderSample)->Repetitions(5)->ReportAggregatesOnly(true);

// Keeps the position in memory with no widget behind it, so no toolkit work enters the timing.
class Bar : public zentik::ScrollBar {
public:
    explicit Bar(int p) : p_(p) {}
    int position() const override { return p_; }
    void setPosition(int p) override { p_ = p; }

private:
    int p_;
};

class Box : public zentik::TextBox {
public:
    std::string text() const override { return text_; }
    void setText(const std::string& text) override { text_ = text; }

private:
    std::string text_;
};

void BM_BarToColorUnchanged(benchmark::State& state)
{
    Bar red(119), green(51), blue(0);
    Box rgb16, bgr16, rgb10, rgb100;
    zentik::ColourState colours;
    const zentik::ColourBars bars{red, green, blue};
    const zentik::ColourReadouts readouts{rgb16, bgr16, rgb10, rgb100};
    zentik::barToColor(colours, bars, readouts, true); // fills the boxes once
    for (auto _ : state) {
        // The bars stay at 119, 51 and 0, so each pass repeats the input of the call before the
        // loop and meets boxes that are already filled.
        zentik::barToColor(colours, bars, readouts, true);
        benchmark::DoNotOptimize(colours.baniro.Color);
    }
}
BENCHMARK(BM_BarToColorUnchanged);

} // namespace
