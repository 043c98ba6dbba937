#include "bench/RatioReporter.h"

#include <cstdio>

namespace Pellavo::Bench {

void RatioReporter::ReportRuns(const std::vector<Run>& runs)
{
    for (const Run& run : runs)
        mTimes[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
}

double RatioReporter::Time(const std::string& name) const
{
    const auto found = mTimes.find(name);
    return found == mTimes.end() ? 0.0 : found->second;
}

bool RatioReporter::CheckRatio(const char* label, const std::string& measured,
                               const std::string& baseline, double limit) const
{
    const double a = Time(measured);
    const double b = Time(baseline);
    if (a <= 0.0 || b <= 0.0)
        return true;
    const double ratio = a / b;
    std::printf("%s: %.3g (limit %g)%s\n", label, ratio, limit,
                ratio <= limit ? "" : " OVER LIMIT");
    return ratio <= limit;
}

void RunBenchmarks(int& argc, char** argv, RatioReporter& reporter)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}

} // namespace Pellavo::Bench
