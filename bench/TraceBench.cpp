// A traced function with debug logging off must cost at most twice the same function
// untraced: the tracer only tests flags, it reads no clock and formats no text.

#include "toolkit/logging/Log.h"
#include "toolkit/logging/ScopeTrace.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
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

class RatioReporter final : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            mTimes[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    double Time(const std::string& name) const
    {
        const auto found = mTimes.find(name);
        return found == mTimes.end() ? 0.0 : found->second;
    }

private:
    std::map<std::string, double> mTimes;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double untraced = reporter.Time("BM_Untraced");
    const double traced = reporter.Time("BM_TracedDebugOff");
    if (untraced <= 0.0 || traced <= 0.0)
        return 0; // filtered out
    const double ratio = traced / untraced;
    std::printf("traced/untraced (DBG off) ratio: %.2f (limit 2)%s\n", ratio,
                ratio <= 2.0 ? "" : " OVER LIMIT");
    return ratio <= 2.0 ? 0 : 1;
}
