// An INI batch (erase a section, write n keys, one load and one save) must grow linearly:
// 10,000 keys may cost at most 15 times 1,000 keys.

#include "bench/RatioReporter.h"
#include "toolkit/ini/IniDocument.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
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

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir dir;
    gDir = &dir;
    Pellavo::Bench::RatioReporter reporter;
    Pellavo::Bench::RunBenchmarks(argc, argv, reporter);
    const bool ok = reporter.CheckRatio("ini batch 10000 / 1000 keys", "BM_IniBatch/10000",
                                        "BM_IniBatch/1000", 15.0);
    return ok ? 0 : 1;
}
