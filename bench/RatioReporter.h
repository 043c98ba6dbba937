#pragma once

// Benchmarks here are judged by ratios between runs of the same process, never by absolute
// times: the machines are noisy, a ratio of two runs measured side by side is not.

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace Pellavo::Bench {

/** Console output as usual, and each run's adjusted real time kept by name. */
class RatioReporter final : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override;

    /** The run's time in its own unit; 0 when the run was filtered out. */
    double Time(const std::string& name) const;

    /** Prints "label: ratio (limit L)" for measured / baseline; false when over the limit.
        A pair that was filtered out passes silently. */
    bool CheckRatio(const char* label, const std::string& measured,
                    const std::string& baseline, double limit) const;

private:
    std::map<std::string, double> mTimes;
};

/** Runs every registered benchmark (filtered by the usual flags) through the reporter. */
void RunBenchmarks(int& argc, char** argv, RatioReporter& reporter);

} // namespace Pellavo::Bench
