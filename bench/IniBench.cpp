// An INI batch (erase a section, write n keys, one load and one save) must grow linearly:
// 10,000 keys may cost at most 15 times 1,000 keys.

#include "toolkit/ini/IniDocument.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

using Corvex::Common::IniDocument;

namespace {

QTemporaryDir* gDir = nullptr;

void BM_IniBatch(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const QString path = gDir->filePath(QStringLiteral("batch%1.txt").arg(count));
    const QString link = QStringLiteral("Link");
    const QString tips = QStringLiteral("LinkIsShowingToolTip");
    for (auto _ : state) {
        IniDocument document = IniDocument::Load(path);
        document.EraseSection(link);
        document.WriteInteger(link, QStringLiteral("Count"), count);
        for (int i = 0; i < count; ++i)
            document.WriteString(link, QString::number(i),
                                 QStringLiteral("Shortcut %1.lnk").arg(i));
        document.EraseSection(tips);
        for (int i = 0; i < count; ++i)
            document.WriteBool(tips, QString::number(i), i % 2 == 0);
        benchmark::DoNotOptimize(document.Save(path));
    }
}
BENCHMARK(BM_IniBatch)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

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
    QTemporaryDir dir;
    gDir = &dir;
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double small = reporter.Time("BM_IniBatch/1000");
    const double large = reporter.Time("BM_IniBatch/10000");
    if (small <= 0.0 || large <= 0.0)
        return 0; // filtered out
    const double ratio = large / small;
    std::printf("ini batch 10000/1000 ratio: %.1f (limit 15)%s\n", ratio,
                ratio <= 15.0 ? "" : " OVER LIMIT");
    return ratio <= 15.0 ? 0 : 1;
}
