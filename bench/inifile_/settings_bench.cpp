// LoadSettings on the file a fresh save writes, and on a 50 MB hostile file whose real
// sections come last. Targets: 1 ms and 500 ms.
#include "inifile_/settings.h"
#include "hostile_file.h"
#include "state_holder.h"
#include "support/fakes/fake_window.h"
#include "test_files.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace zentik {
namespace {

// One 1920 x 1080 monitor, the same for both load benchmarks, so they differ in the file they
// read.
const std::vector<MonitorSize> kMonitors {{1920, 1080}};

// The file is written once, before the timed loop, so writing it is not counted. Window and state
// are reused, so a later load starts from what the one before it left.
void LoadDefaultFile(benchmark::State& state)
{
    test::TempDir dir;
    const std::string ini = dir.file("zentik.ini");
    test::WriteFile(ini, "[baniro]\nred=136\ngreen=204\nblue=255\n"
                         "[mojiro]\nred=17\ngreen=153\nblue=17\n"
                         "[mainform]\ntop=0\nleft=0\n"
                         "[formmein]\nstay=0\nwaid=1\n");
    test::FakeWindow window;
    test::StateHolder held;
    for (auto _ : state) {
        window.calls.clear();
        LoadSettings(ini, window, kMonitors, held.state);
        benchmark::DoNotOptimize(held.baniro.Color);
    }
}
BENCHMARK(LoadDefaultFile)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void LoadHostile50MB(benchmark::State& state)
{
    test::TempDir dir;
    const std::string ini = dir.file("zentik.ini");
    // 50u << 20 is 52428800 bytes. Making and writing them stays outside the timed loop.
    test::WriteFile(ini, test::MakeHostileFile(50u << 20).bytes);
    test::FakeWindow window;
    test::StateHolder held;
    for (auto _ : state) {
        window.calls.clear();
        LoadSettings(ini, window, kMonitors, held.state);
        benchmark::DoNotOptimize(held.baniro.Color);
    }
    // The iteration count is widened before the multiplication: in a 32-bit int, 41 iterations of
    // 52428800 bytes would already overflow.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * (50 << 20));
}
BENCHMARK(LoadHostile50MB)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5)->ReportAggregatesOnly(true);

void SaveDefaultFile(benchmark::State& state)
{
    test::TempDir dir;
    const std::string ini = dir.file("zentik.ini");
    test::FakeWindow window;
    test::StateHolder held;
    // Runs outside the timing and before this function has written anything at ini; the saves then
    // start from the state this load leaves.
    LoadSettings(ini, window, kMonitors, held.state);
    int tick = 0;
    for (auto _ : state) {
        // A changed position each time, so both position entries are really rewritten.
        ++tick;
        // Tick 99 gives (99, 49) and tick 100 gives (0, 0), so both coordinates differ from the
        // last tick's even where they wrap.
        window.moveTo(tick % 100, tick % 50);
        SaveSettings(ini, window, held.state);
    }
}
BENCHMARK(SaveDefaultFile)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
} // namespace zentik
