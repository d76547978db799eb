// Cost of one clock tick and of its parts.
#include "clock/face.h"
#include "raster/qt_text.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

namespace {

using namespace zentik;

class TickingClock final : public LocalClock {
public:
    ClockTime t{10, 8, 30, 0};
    ClockTime timeOfDay() override
    {
        // Advance 100 ms per tick so the hands move as they do on screen.
        t.Millisecond = static_cast<std::uint16_t>((t.Millisecond + 100) % 1000);
        return t;
    }
    int dayOfMonth() override { return 24; }
};

class NoText final : public TextRasterizer {
public:
    void textOut(RasterCanvas&, int, int, std::string_view, const Font&, const TColor*) override {}
};

QGuiApplication& guiApp()
{
    static int argc = 1;
    static char name[] = "face_bench";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        auto* a = new QGuiApplication(argc, argv);
        installFontSubstitutions();
        return a;
    }();
    return *app;
}

// DrawClockFace with its texts (masks warm after the first tick) and the copy.
void BM_WholeFace(benchmark::State& state)
{
    guiApp();
    QtTextRasterizer text;
    ClockFace face;
    InitClockFace(face, text);
    TickingClock clock;
    RasterCanvas picture(PictureSize, PictureSize);
    DrawClockFace(face, 0xFFCC88, 0x119911, clock);
    for (auto _ : state) {
        DrawClockFace(face, 0xFFCC88, 0x119911, clock);
        PresentClockFace(face, picture);
        benchmark::DoNotOptimize(picture.bits());
    }
}
BENCHMARK(BM_WholeFace);

// The arithmetic of a tick: the hand ends and the 60 marks.
void BM_Geometry(benchmark::State& state)
{
    ClockTime t{10, 8, 30, 0};
    for (auto _ : state) {
        t.Millisecond = static_cast<std::uint16_t>((t.Millisecond + 100) % 1000);
        HandEnds e = ComputeHandEnds(t);
        benchmark::DoNotOptimize(e);
        for (int i = 0; i < 60; ++i) {
            MinuteMark m = MinuteMarkPoint(i);
            benchmark::DoNotOptimize(m);
        }
    }
}
BENCHMARK(BM_Geometry);

// The face without text: fills, lines, ellipse and the copy.
void BM_RasterOnly(benchmark::State& state)
{
    NoText text;
    ClockFace face;
    InitClockFace(face, text);
    TickingClock clock;
    RasterCanvas picture(PictureSize, PictureSize);
    for (auto _ : state) {
        DrawClockFace(face, 0xFFCC88, 0x119911, clock);
        PresentClockFace(face, picture);
        benchmark::DoNotOptimize(picture.bits());
    }
}
BENCHMARK(BM_RasterOnly);

} // namespace
