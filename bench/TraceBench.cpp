// A traced function with debug logging off must cost at most twice the same function
// untraced: the tracer only tests flags, it reads no clock and formats no text.

#include "bench/RatioReporter.h"
#include "toolkit/logging/Log.h"
#include "toolkit/logging/ScopeTrace.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

int gCounter = 0;

[[gnu::noinline]] void Untraced()
{
    benchmark::DoNotOptimize(++gCounter);
}

[[gnu::noinline]] void Traced()
{
    SCOPE_TRACE("TraceBench::Traced");
    benchmark::DoNotOptimize(++gCounter);
}

void BM_Untraced(benchmark::State& state)
{
    for (auto _ : state)
        Untraced();
}
BENCHMARK(BM_Untraced);

void BM_TracedDebugOff(benchmark::State& state)
{
    Corvex::Common::Logging::SetLogLevel(Corvex::Common::Logging::kLevelInfo);
    for (auto _ : state)
        Traced();
}
BENCHMARK(BM_TracedDebugOff);

} // namespace

int main(int argc, char** argv)
{
    Pellavo::Bench::RatioReporter reporter;
    Pellavo::Bench::RunBenchmarks(argc, argv, reporter);
    const bool ok = reporter.CheckRatio("traced / untraced function, DBG off",
                                        "BM_TracedDebugOff", "BM_Untraced", 2.0);
    return ok ? 0 : 1;
}
