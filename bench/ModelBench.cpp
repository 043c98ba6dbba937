// The model's costs against plain file work measured in the same run:
// - LoadGroups of 100 groups x 50 shortcuts: at most 3 times reading groups.txt and every
//   config.txt and settings.txt and checking that the 5,000 shortcut files exist;
// - resolving the targets and display names of those 5,000 shortcuts: at most 3 times reading
//   the bytes of the same files;
// - SaveConfig of 1,000 shortcuts: at most 15 times that of 100;
// - picking up the 5,000 shortcut files of a folder without a list (sorting them and writing
//   the list): at most 1.5 times loading the same folder with its list;
// - reloading one group of the 100 x 50 whose list another program rewrote and whose folder
//   gained or lost a shortcut: at most 5% of loading the whole data folder; and the number
//   of reloads that the model's own saves cause: 0.

#include "bench/RatioReporter.h"
#include "model/LinkGroupModel.h"
#include "model/LinkItemModel.h"
#include "model/PellavoModel.h"
#include "model/ShellUtilities.h"
#include "platform/shell/LinuxDesktopShell.h"
#include "platform/shell/RecordingDesktopActions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

using namespace Pellavo;

namespace {

constexpr int kGroups = 100;
constexpr int kLinksPerGroup = 50;
constexpr int kFolderLinks = 5000;

struct Fixture
{
    QTemporaryDir dir;
    QString root;
    QStringList groupFolders;
    QStringList shortcutPaths;
    QString listedFolder;
    QString unlistedFolder;
    Platform::RecordingDesktopActions actions;
    std::unique_ptr<Platform::LinuxDesktopShell> shell;
};

Fixture* gFixture = nullptr;

void WriteText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
}

/** The data root: groups.txt, and per group its shortcut files, config.txt and settings.txt. */
void BuildDataRoot(Fixture& fixture)
{
    fixture.root = fixture.dir.filePath(QStringLiteral("Data"));
    QDir().mkpath(fixture.root);
    QByteArray groups = "[Group]\nCount=" + QByteArray::number(kGroups) + "\n";
    for (int g = 0; g < kGroups; ++g) {
        const QString name = QStringLiteral("2011022514300%1").arg(g, 4, 10, QLatin1Char('0'));
        const QString folder = fixture.root + QLatin1Char('/') + name;
        QDir().mkpath(folder);
        fixture.groupFolders << folder;
        groups += QByteArray::number(g) + "=" + name.toUtf8() + "\n";
        QByteArray config = "[Link]\nCount=" + QByteArray::number(kLinksPerGroup) + "\n";
        QByteArray tips = "[LinkIsShowingToolTip]\n";
        for (int i = 0; i < kLinksPerGroup; ++i) {
            const QString file = QStringLiteral("Tool %1.lnk").arg(i);
            const QString target =
                QStringLiteral("/usr/share/doc/tool%1/manual %2.pdf").arg(g).arg(i);
            Model::CreateShortcutToPath(folder + QLatin1Char('/') + file, target);
            fixture.shortcutPaths << folder + QLatin1Char('/') + file;
            config += QByteArray::number(i) + "=" + file.toUtf8() + "\n";
            tips += QByteArray::number(i) + "=1\n";
        }
        WriteText(folder + QStringLiteral("/config.txt"), config + tips);
        WriteText(folder + QStringLiteral("/settings.txt"),
                  "[Rect]\nX=40\nY=48\nColumn=4\n[IconStyle]\nIsLarge=1\nIsTitleVisible=0\n"
                  "[Background]\nIndex=3\n");
    }
    WriteText(fixture.root + QStringLiteral("/groups.txt"), groups);
}

QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/** Two folders of the same 5,000 shortcut files, one with its list and one without. */
void BuildLargeFolders(Fixture& fixture)
{
    fixture.listedFolder = fixture.dir.filePath(QStringLiteral("listed"));
    fixture.unlistedFolder = fixture.dir.filePath(QStringLiteral("unlisted"));
    QDir().mkpath(fixture.listedFolder);
    QDir().mkpath(fixture.unlistedFolder);
    const QByteArray bytes = ReadBytes(fixture.shortcutPaths.front());
    for (int i = 0; i < kFolderLinks; ++i) {
        const QString name = QStringLiteral("Shortcut %1.lnk").arg(i);
        WriteText(fixture.listedFolder + QLatin1Char('/') + name, bytes);
        WriteText(fixture.unlistedFolder + QLatin1Char('/') + name, bytes);
    }
    Model::LinkGroupModel group;
    group.Load(fixture.listedFolder);
}

void BM_PlainReadAndCheck(benchmark::State& state)
{
    const Fixture& f = *gFixture;
    for (auto _ : state) {
        qsizetype bytes = ReadBytes(f.root + QStringLiteral("/groups.txt")).size();
        int existing = 0;
        for (int g = 0; g < kGroups; ++g) {
            const QString& folder = f.groupFolders[g];
            bytes += ReadBytes(folder + QStringLiteral("/config.txt")).size();
            bytes += ReadBytes(folder + QStringLiteral("/settings.txt")).size();
            for (int i = 0; i < kLinksPerGroup; ++i)
                existing += QFileInfo::exists(f.shortcutPaths[g * kLinksPerGroup + i]) ? 1 : 0;
        }
        benchmark::DoNotOptimize(bytes);
        benchmark::DoNotOptimize(existing);
    }
}
BENCHMARK(BM_PlainReadAndCheck)->Unit(benchmark::kMillisecond);

void BM_LoadGroups(benchmark::State& state)
{
    for (auto _ : state) {
        Model::PellavoModel model(gFixture->shell.get());
        model.Open(gFixture->root);
        model.LoadGroups();
        benchmark::DoNotOptimize(model.Groups().size());
    }
}
BENCHMARK(BM_LoadGroups)->Unit(benchmark::kMillisecond);

void BM_ReadShortcutBytes(benchmark::State& state)
{
    for (auto _ : state) {
        qsizetype bytes = 0;
        for (const QString& path : gFixture->shortcutPaths)
            bytes += ReadBytes(path).size();
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_ReadShortcutBytes)->Unit(benchmark::kMillisecond);

void BM_ResolveTargetsAndNames(benchmark::State& state)
{
    Model::PellavoModel model(gFixture->shell.get());
    model.Open(gFixture->root);
    model.LoadGroups();
    for (auto _ : state) {
        qsizetype length = 0;
        for (const auto& group : model.Groups()) {
            for (const auto& item : group->mItems) {
                const QString target = item->GetTarget();
                length += Model::LinkItemModel::DisplayNameFromShellName(
                              gFixture->shell->TargetDisplayName(target))
                              .size();
            }
        }
        benchmark::DoNotOptimize(length);
    }
}
BENCHMARK(BM_ResolveTargetsAndNames)->Unit(benchmark::kMillisecond);

void BM_SaveConfig(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const QString folder = gFixture->dir.filePath(QStringLiteral("save%1").arg(count));
    QDir().mkpath(folder);
    Model::LinkGroupModel group;
    group.Load(folder);
    for (int i = 0; i < count; ++i)
        group.AddLink(folder + QStringLiteral("/Shortcut %1.lnk").arg(i));
    for (auto _ : state)
        benchmark::DoNotOptimize(group.SaveConfig());
}
BENCHMARK(BM_SaveConfig)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_LoadFolderWithList(benchmark::State& state)
{
    for (auto _ : state) {
        Model::LinkGroupModel group;
        group.Load(gFixture->listedFolder);
        benchmark::DoNotOptimize(group.Count());
    }
}
BENCHMARK(BM_LoadFolderWithList)->Unit(benchmark::kMillisecond);

void BM_PickUpFolderWithoutList(benchmark::State& state)
{
    const QString config = gFixture->unlistedFolder + QStringLiteral("/config.txt");
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(config);
        state.ResumeTiming();
        Model::LinkGroupModel group;
        group.Load(gFixture->unlistedFolder);
        benchmark::DoNotOptimize(group.Count());
    }
}
BENCHMARK(BM_PickUpFolderWithoutList)->Unit(benchmark::kMillisecond);

/** config.txt of a bench group as another program writes it (a new file renamed into
    place): its shortcuts turned by turn places; on odd turns a shortcut more, which is
    copied in then and removed on the next turn. */
void RewriteFromOutside(const QString& folder, int turn)
{
    const QString extra = folder + QStringLiteral("/Extra.lnk");
    QByteArray config = "[Link]\nCount=" + QByteArray::number(kLinksPerGroup) + "\n";
    for (int i = 0; i < kLinksPerGroup; ++i)
        config += QByteArray::number(i) + "=Tool " +
                  QByteArray::number((i + turn) % kLinksPerGroup) + ".lnk\n";
    WriteText(folder + QStringLiteral("/config.new"), config);
    std::rename(QFile::encodeName(folder + QStringLiteral("/config.new")).constData(),
                QFile::encodeName(folder + QStringLiteral("/config.txt")).constData());
    if (turn % 2 == 1)
        QFile::copy(folder + QStringLiteral("/Tool 0.lnk"), extra);
    else
        QFile::remove(extra);
}

void BM_ReloadOneGroup(benchmark::State& state)
{
    Model::PellavoModel model(gFixture->shell.get());
    model.Open(gFixture->root);
    model.LoadGroups();
    Model::LinkGroupModel& group = *model.Groups().front();
    int turn = 0;
    for (auto _ : state) {
        state.PauseTiming();
        RewriteFromOutside(group.mFolder, ++turn);
        state.ResumeTiming();
        benchmark::DoNotOptimize(group.ReloadIfChanged());
    }
    // The bench's folder as it was, for the runs after this one.
    RewriteFromOutside(group.mFolder, kLinksPerGroup * 2);
}
BENCHMARK(BM_ReloadOneGroup)->Unit(benchmark::kMillisecond);

/** Every kind of write the model makes, then a look for changes everywhere: how many
    groups and lists it would read again. */
int ReloadsAfterOwnSaves(const QString& root)
{
    Model::PellavoModel model;
    model.Open(root);
    model.LoadGroups();
    Model::LinkGroupModel& first = *model.Groups().front();
    first.MoveLink(0, 5);
    first.mItems.front()->mIsShowingToolTip = false;
    first.SaveConfig();
    first.RemoveLink(1, Model::LinkRemoval::ForGood);
    first.mSettings.Column = 2;
    first.mSettings.Save();
    model.CreateGroup();
    model.BringToFront(model.Groups().front().get());
    int reloads = model.ReloadGroupsIfChanged().changed ? 1 : 0;
    for (const auto& group : model.Groups())
        reloads += group->ReloadIfChanged() ? 1 : 0;
    return reloads;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    Fixture fixture;
    fixture.shell = std::make_unique<Platform::LinuxDesktopShell>(&fixture.actions);
    BuildDataRoot(fixture);
    BuildLargeFolders(fixture);
    gFixture = &fixture;

    Bench::RatioReporter reporter;
    Bench::RunBenchmarks(argc, argv, reporter);

    bool ok = reporter.CheckRatio("load 100x50 groups / plain read and check", "BM_LoadGroups",
                                  "BM_PlainReadAndCheck", 3.0);
    ok = reporter.CheckRatio("resolve 5000 targets and names / read their bytes",
                             "BM_ResolveTargetsAndNames", "BM_ReadShortcutBytes", 3.0) &&
         ok;
    ok = reporter.CheckRatio("SaveConfig 1000 / 100 shortcuts", "BM_SaveConfig/1000",
                             "BM_SaveConfig/100", 15.0) &&
         ok;
    ok = reporter.CheckRatio("pick up 5000 shortcuts without a list / load them with it",
                             "BM_PickUpFolderWithoutList", "BM_LoadFolderWithList", 1.5) &&
         ok;
    ok = reporter.CheckRatio("reload one changed group / load all 100x50", "BM_ReloadOneGroup",
                             "BM_LoadGroups", 0.05) &&
         ok;
    // Last: it changes the bench's data folder.
    const int ownReloads = ReloadsAfterOwnSaves(fixture.root);
    std::printf("reloads caused by own saves: %d (limit 0)\n", ownReloads);
    ok = ownReloads == 0 && ok;
    return ok ? 0 : 1;
}
