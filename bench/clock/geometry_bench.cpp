// The geometry of one tick on either number path: the hand ends (every tick)
// and the 60 minute marks (once, when the dial is laid out).
#include "clock/dial_geometry.h"

#include <benchmark/benchmark.h>

namespace {

using namespace zentik;

template <class Ext>
void BM_HandEnds(benchmark::State& state)
{
    ClockTime t{10, 8, 30, 0};
    for (auto _ : state) {
        t.Millisecond = static_cast<std::uint16_t>((t.Millisecond + 100) % 1000);
        HandEnds e = DialGeometry<Ext>::handEnds(t);
        benchmark::DoNotOptimize(e);
    }
}

template <class Ext>
void BM_MinuteMarks(benchmark::State& state)
{
    for (auto _ : state)
        for (int i = 0; i < 60; ++i) {
            MinuteMark m = DialGeometry<Ext>::minuteMark(i);
            benchmark::DoNotOptimize(m);
        }
}

BENCHMARK(BM_HandEnds<SoftExtended>);
BENCHMARK(BM_MinuteMarks<SoftExtended>);
#if LDBL_MANT_DIG == 64
BENCHMARK(BM_HandEnds<long double>);
BENCHMARK(BM_MinuteMarks<long double>);
#endif

} // namespace
