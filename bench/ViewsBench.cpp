// Panel painting during a shortcut drag: a 1920 x 1080 panel with 40 groups of 30 shortcuts.
// Repainting the two 32 x 32 squares of one pointer move (the old and the new place of the
// dragged icon) may cost at most 5% of repainting the whole panel: groups outside the
// repainted area cost one rectangle test, and icons come from the views' caches.
// Type to find on a panel of 100 groups of 50 shortcuts: one keystroke (matching every
// shortcut and repainting the cells whose look changed) may cost at most 25% of repainting
// that whole panel, and an arrow key that moves the selection at most 10%.
// The first complete paint of that panel with every group named may cost at most 5% more
// than with none named.
// A screen reader's walk of that panel's accessible tree (every group and shortcut asked for
// what the AT-SPI bridge asks of each) may cost at most twice that repaint.

#include "bench/RatioReporter.h"
#include "model/LinkGroupModel.h"
#include "model/LinkItemModel.h"
#include "model/ShellUtilities.h"
#include "platform/shell/IDesktopShell.h"
#include "tests/support/RecordingShell.h"
#include "toolkit/common/HeapTuning.h"
#include "views/AccessiblePanelClient.h"
#include "views/DragDropManager.h"
#include "views/FrameDecorator.h"
#include "views/GroupViewFactory.h"
#include "views/IAccessiblePanel.h"
#include "views/LinkGroupView.h"
#include "views/PanelFinder.h"
#include "views/PanelPictures.h"
#include "views/PellavoView.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QRegion>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Pellavo;
using Views::TPoint;
using Views::TRect;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kGroups = 40;
constexpr int kShortcuts = 30;

/** A panel of real groups: a root view over group views made as the panel makes them, the
    groups sharing real shortcut files. */
class PanelOfGroups
{
public:
    PanelOfGroups() : mDecorator([] { return false; })
    {
        mRoot.mBackground = &mPictures.PanelBackground();
        mRoot.SetDragDropManager(&mDragDrop);
        mRoot.SetRect({0, 0, kWidth, kHeight});
        mImage.fill(Qt::black);
    }

    void PaintAll()
    {
        QPainter painter(&mImage);
        mRoot.Paint(painter, {0, 0, kWidth, kHeight});
    }

protected:
    /** A target file and a shortcut to it, which every group made afterwards holds. */
    void AddShortcut(const QString& targetName, const QString& linkName)
    {
        const QDir dir(mFolder.path());
        const QString target = dir.filePath(targetName);
        QFile file(target);
        if (file.open(QIODevice::WriteOnly))
            file.write("x");
        const QString link = dir.filePath(linkName);
        Model::CreateShortcutToPath(link, target);
        mLinks.push_back(link);
    }

    /** A group of every shortcut at the point, in one of the three icon styles by the number
        (large, large with titles, small), its view set up by the caller. */
    void AddGroup(int x, int y, int style, const std::function<void(Views::LinkGroupView&)>& setUp)
    {
        auto group = std::make_unique<Model::LinkGroupModel>(&mShell);
        for (const QString& link : mLinks)
            group->AddLink(link);
        Model::LinkGroupSettings& settings = group->mSettings;
        settings.X = x;
        settings.Y = y;
        settings.IsLarge = style % 3 != 0;
        settings.IsTitleVisible = style % 3 == 2;
        settings.Column = settings.IsLarge ? 6 : 2;
        auto view = mFactory.Create(group.get(), setUp);
        mViews.push_back(view.get());
        mRoot.AddChild(std::move(view));
        mModels.push_back(std::move(group));
    }

    QTemporaryDir mFolder;
    Testing::RecordingShell mShell;
    std::vector<QString> mLinks;
    Views::FrameDecorator mDecorator;
    Views::PanelPictures mPictures;
    Views::DragDropManager mDragDrop;
    Views::GroupViewFactory mFactory{
        mPictures, &mDragDrop,
        [this](QPainter& canvas, const TRect& inner) { mDecorator.DecorateRect(canvas, inner); }};
    std::vector<std::unique_ptr<Model::LinkGroupModel>> mModels;
    // Goes before the groups its views show.
    Views::PellavoView mRoot;
    std::vector<Views::LinkGroupView*> mViews;
    QImage mImage{kWidth, kHeight, QImage::Format_RGB32};
};

/** The panel: root view, 40 group views over groups sharing 30 real shortcut files. */
class Panel final : public PanelOfGroups
{
public:
    Panel()
    {
        for (int i = 0; i < kShortcuts; ++i)
            AddShortcut(QStringLiteral("Document %1.txt").arg(i),
                        QStringLiteral("Document %1.lnk").arg(i));
        // Spread over the panel, overlapping, in all three icon styles.
        for (int g = 0; g < kGroups; ++g)
            AddGroup((g % 8) * 232, (g / 8) * 200, g, [](Views::LinkGroupView& created) {
                created.mIsLeftButtonDown = [] { return true; };
            });
        mRoot.UpdateLayout();

        // A shortcut drag in progress, from the group on top.
        Views::LinkGroupView* source = mViews.back();
        const TPoint origin = source->GetGridOrigin();
        mRoot.BeginDrag({{origin.x + 5, origin.y + 5}, nullptr});
        PaintAll(); // the first paint fills the caches, as the panel's first show does
    }

    /** One pointer move of the drag to the point, repainting the two squares. */
    void MoveAndPaint(TPoint to)
    {
        const TRect before = IconSquare();
        mRoot.DragMove({to, nullptr});
        const TRect after = IconSquare();
        QRegion region(Views::ToQRect(before));
        region += Views::ToQRect(after);
        QPainter painter(&mImage);
        painter.setClipRegion(region);
        mRoot.Paint(painter, Views::FromQRect(region.boundingRect()));
    }

    TRect IconSquare() const
    {
        const TPoint p = mDragDrop.GetDragImagePos();
        const Views::TSize s = mDragDrop.GetDragImageSize();
        return {p.x - s.cx / 2, p.y - s.cy / 2, p.x + s.cx / 2, p.y + s.cy / 2};
    }
};

Panel* gPanel = nullptr;

constexpr int kFindGroups = 100;
constexpr int kFindShortcuts = 50;

/** 100 groups of 50 shortcuts named after ten programs ("Text Editor 3"), and the finder. */
class FindPanel final : public PanelOfGroups
{
public:
    FindPanel()
    {
        const char* words[] = {"Terminal",    "Text Editor", "Calculator", "Files", "Firefox",
                               "Thunderbird", "Settings",    "Software",   "Music", "Maps"};
        for (int i = 0; i < kFindShortcuts; ++i) {
            const QString name =
                QStringLiteral("%1 %2").arg(QLatin1String(words[i % 10])).arg(i / 10);
            // Without an extension: ".txt" in every name would match every "t".
            AddShortcut(name, name + QStringLiteral(".lnk"));
        }
        // Ten rows of ten, overlapping, in all three icon styles.
        for (int g = 0; g < kFindGroups; ++g)
            AddGroup((g % 10) * 184, (g / 10) * 96, g, [this](Views::LinkGroupView& created) {
                created.mIsLeftButtonDown = [] { return false; };
                created.mMatcher = &mFinder.Matcher();
            });
        mRoot.UpdateLayout();
        mFinder.mOnInvalidate = [this](const QRegion& area) { mDirty += area; };
        // The first paint fills the icon caches and the first query folds every shortcut's
        // search text once, as the panel's first show and first keystroke do.
        PaintAll();
        Type(QStringLiteral("x"));
        Type(QString());
    }

    Views::PanelFinder& Finder() { return mFinder; }
    Views::PellavoView& Root() { return mRoot; }

    /** One keystroke: the query becomes text, and what changed is repainted. */
    void Type(const QString& text)
    {
        mDirty = QRegion();
        mFinder.SetQuery(text);
        PaintDirty();
    }

    /** One arrow key, and what changed is repainted. */
    void Arrow(Views::PanelFinder::Move move)
    {
        mDirty = QRegion();
        mFinder.MoveSelection(move);
        PaintDirty();
    }

    void PaintDirty()
    {
        if (mDirty.isEmpty())
            return;
        QPainter painter(&mImage);
        painter.setClipRegion(mDirty);
        mRoot.Paint(painter, Views::FromQRect(mDirty.boundingRect()));
    }

private:
    Views::PanelFinder mFinder{mRoot};
    QRegion mDirty;
};

FindPanel* gFindPanel = nullptr;

/** 100 groups of 50 shortcuts as the find panel has them, each named or none, not yet
    painted: the panel as it is first shown. */
class FirstPaintPanel final : public PanelOfGroups
{
public:
    explicit FirstPaintPanel(bool named)
    {
        for (int i = 0; i < kFindShortcuts; ++i) {
            const QString name = QStringLiteral("Program %1").arg(i);
            AddShortcut(name, name + QStringLiteral(".lnk"));
        }
        for (int g = 0; g < kFindGroups; ++g)
            AddGroup((g % 10) * 184, (g / 10) * 96, g, [](Views::LinkGroupView& created) {
                created.mIsLeftButtonDown = [] { return false; };
            });
        // Long enough to be elided in the narrow groups.
        for (std::size_t g = 0; named && g < mModels.size(); ++g)
            mModels[g]->mSettings.Title = QStringLiteral("Projects and documents %1").arg(g);
        for (Views::LinkGroupView* view : mViews)
            view->ReloadFromModel();
        mRoot.UpdateLayout();
    }
};

/** The first paint of a named and of an unnamed panel, made afresh each time, in turns;
    judged by the medians, which a busy machine's outliers do not move. */
struct FirstPaints
{
    std::vector<double> named;
    std::vector<double> unnamed;

    static double Median(std::vector<double> times)
    {
        std::sort(times.begin(), times.end());
        const std::size_t n = times.size();
        return n % 2 != 0 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2.0;
    }

    bool Check(const char* label, double limit) const
    {
        if (named.empty() || unnamed.empty())
            return true;
        const double withNames = Median(named);
        const double without = Median(unnamed);
        const double ratio = withNames / without;
        std::printf("%s: named %.0f us, unnamed %.0f us (medians, in turns), ratio %.2f%% "
                    "(limit %.0f%%)%s\n",
                    label, withNames * 1e-3, without * 1e-3, ratio * 100.0, limit * 100.0,
                    ratio <= limit ? "" : " OVER LIMIT");
        return ratio <= limit;
    }
};

FirstPaints gFirstPaints;

double TimeFirstPaint(bool named)
{
    FirstPaintPanel panel(named);
    QElapsedTimer timer;
    timer.start();
    panel.PaintAll();
    return static_cast<double>(timer.nsecsElapsed());
}

void BM_FirstPaintNamedAndUnnamed(benchmark::State& state)
{
    gFirstPaints = {};
    // The very first panels fill what the process caches once (fonts, the pictures' scaling).
    TimeFirstPaint(false);
    TimeFirstPaint(true);
    for (auto _ : state) {
        const bool namedFirst = gFirstPaints.named.size() % 2 == 0;
        const double first = TimeFirstPaint(namedFirst);
        const double second = TimeFirstPaint(!namedFirst);
        gFirstPaints.named.push_back(namedFirst ? first : second);
        gFirstPaints.unnamed.push_back(namedFirst ? second : first);
        state.SetIterationTime((first + second) * 1e-9);
    }
}
BENCHMARK(BM_FirstPaintNamedAndUnnamed)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

/** The panel as its accessible tree sees it: the find panel's groups on a widget of the
    panel's size, the commands doing nothing. */
class AccessibleFindPanel final : public Views::IAccessiblePanel
{
public:
    explicit AccessibleFindPanel(FindPanel& panel) : mPanel(panel)
    {
        // The tree knows a group by its folder; these groups were made without one.
        int n = 0;
        for (Views::IElementView* child : panel.Root().Children())
            static_cast<Views::LinkGroupView*>(child)->mGroup->mFolder =
                QStringLiteral("/group%1").arg(n++);
        mWidget.resize(kWidth, kHeight);
        mTree = new Views::AccessiblePanelClient(&mWidget, *this);
        QAccessible::registerAccessibleInterface(mTree);
    }

    QWidget* Client() const override { return const_cast<QWidget*>(&mWidget); }
    Views::PellavoView& Root() const override { return mPanel.Root(); }
    std::vector<Views::LinkGroupView*> GroupsInReadingOrder() const override
    {
        return mPanel.Finder().GroupsInReadingOrder();
    }
    QString GroupName(const Views::LinkGroupView& view) const override
    {
        return QStringLiteral("Group %1").arg(mTree->ReadingPosition(&view));
    }
    QString GroupDescription(int count) const override
    {
        return QStringLiteral("Shortcuts: %1").arg(count);
    }
    QString ShortcutDescription(const Views::LinkGroupView& /*view*/, int /*index*/) const override
    {
        return QStringLiteral("Application");
    }
    void Announce(const QString& /*text*/) override {}
    void LaunchShortcut(Views::LinkGroupView* /*view*/, int /*index*/) override {}
    void OpenShortcutMenu(Views::LinkGroupView* /*view*/, int /*index*/) override {}
    void OpenGroupMenu(Views::LinkGroupView* /*view*/) override {}
    void Attach(Views::AccessiblePanelClient* /*accessible*/) override {}

    /** What the bridge asks of every object on a walk of the whole tree; answers how many
        objects it visited. */
    int Walk() { return Visit(mTree); }

private:
    int Visit(QAccessibleInterface* iface)
    {
        int visited = 1;
        benchmark::DoNotOptimize(iface->role());
        benchmark::DoNotOptimize(iface->text(QAccessible::Name));
        benchmark::DoNotOptimize(iface->text(QAccessible::Description));
        benchmark::DoNotOptimize(iface->state());
        benchmark::DoNotOptimize(iface->rect());
        if (QAccessibleInterface* parent = iface->parent())
            benchmark::DoNotOptimize(parent->indexOfChild(iface));
        if (QAccessibleActionInterface* actions = iface->actionInterface())
            benchmark::DoNotOptimize(actions->actionNames());
        const int n = iface->childCount();
        for (int i = 0; i < n; ++i) {
            if (QAccessibleInterface* child = iface->child(i))
                visited += Visit(child);
        }
        return visited;
    }

    FindPanel& mPanel;
    QWidget mWidget;
    // Owned by Qt's cache once registered; it drops its groups when the widget goes.
    Views::AccessiblePanelClient* mTree = nullptr;
};

AccessibleFindPanel* gAccessiblePanel = nullptr;

void BM_FullRepaint(benchmark::State& state)
{
    for (auto _ : state)
        gPanel->PaintAll();
}
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMicrosecond);

void BM_DragMoveRepaint(benchmark::State& state)
{
    // Back and forth over the middle of the panel, where the groups overlap.
    int step = 0;
    for (auto _ : state) {
        const int phase = step++ % 200;
        const int offset = phase < 100 ? phase : 200 - phase;
        gPanel->MoveAndPaint({700 + offset * 5, 420 + offset * 3});
    }
}
BENCHMARK(BM_DragMoveRepaint)->Unit(benchmark::kMicrosecond);

/** A step and a full repaint of the find panel after it, timed in turns so that both are
    measured under the same load of the machine, summed in nanoseconds; the benchmark's time
    is the step's. */
struct InTurns
{
    double step = 0.0;
    double fullRepaint = 0.0;
    int iterations = 0;

    void Run(benchmark::State& state, const std::function<void()>& run)
    {
        *this = {};
        QElapsedTimer timer;
        for (auto _ : state) {
            timer.start();
            run();
            const auto stepTime = static_cast<double>(timer.nsecsElapsed());
            timer.start();
            gFindPanel->PaintAll();
            fullRepaint += static_cast<double>(timer.nsecsElapsed());
            step += stepTime;
            state.SetIterationTime(stepTime * 1e-9);
        }
        iterations = static_cast<int>(state.iterations());
        state.counters["full_repaint_us"] = benchmark::Counter(fullRepaint * 1e-3 / iterations);
    }

    /** Prints the label, both means and their ratio against the limit; false when over. */
    bool Check(const char* label, double limit) const
    {
        if (iterations == 0 || fullRepaint <= 0.0)
            return true;
        const double ratio = step / fullRepaint;
        std::printf("%s %.0f us, full repaint %.0f us (in turns), ratio %.2f%% (limit %.0f%%)%s\n",
                    label, step * 1e-3 / iterations, fullRepaint * 1e-3 / iterations, ratio * 100.0,
                    limit * 100.0, ratio <= limit ? "" : " OVER LIMIT");
        return ratio <= limit;
    }
};

InTurns gKeystrokes;

void BM_FindKeystroke(benchmark::State& state)
{
    // Someone typing two names and taking them back: every step changes what is lit, some
    // many cells (the first letter), some few. A full repaint follows every keystroke.
    const QStringList typing = {"t",   "te",      "tex", "text", "tex", "te", "t",
                                "",    "f",       "fi",  "fir",  "fi",  "f",  "fi",
                                "fil", "files 2", "fil", "fi",   "f",   ""};
    int step = 0;
    gKeystrokes.Run(state, [&] { gFindPanel->Type(typing[step++ % typing.size()]); });
}
// Whole rounds of the typing above.
BENCHMARK(BM_FindKeystroke)->UseManualTime()->Iterations(400)->Unit(benchmark::kMicrosecond);

InTurns gArrows;

void BM_ArrowKey(benchmark::State& state)
{
    // Round and round inside the selected group: right, down, left, up.
    using Move = Views::PanelFinder::Move;
    const Move moves[] = {Move::Right, Move::Right, Move::Right, Move::Down, Move::Down,
                          Move::Left,  Move::Left,  Move::Left,  Move::Up,   Move::Up};
    gFindPanel->Type(QString());
    gFindPanel->Arrow(Move::Right); // selects the first group's first shortcut
    int step = 0;
    gArrows.Run(state, [&] { gFindPanel->Arrow(moves[step++ % std::size(moves)]); });
}
BENCHMARK(BM_ArrowKey)->UseManualTime()->Iterations(200)->Unit(benchmark::kMicrosecond);

InTurns gWalks;
// The first walk, which makes every interface, in nanoseconds.
double gFirstWalk = 0.0;

void BM_AccessibleWalk(benchmark::State& state)
{
    int visited = 0;
    gWalks.Run(state, [&] { visited = gAccessiblePanel->Walk(); });
    state.counters["objects"] = visited;
}
BENCHMARK(BM_AccessibleWalk)->UseManualTime()->Iterations(20)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // The heap behaves as in the program, which frees and reuses repaint buffers the same way.
    Corvex::Common::KeepFreedHeapForReuse();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The accessible tree stands on a widget.
    QApplication app(argc, argv);
    Panel panel;
    gPanel = &panel;
    FindPanel findPanel;
    gFindPanel = &findPanel;
    // With a client listening, as the AT-SPI bridge is when a screen reader runs.
    QAccessible::setActive(true);
    AccessibleFindPanel accessiblePanel(findPanel);
    gAccessiblePanel = &accessiblePanel;
    {
        QElapsedTimer first;
        first.start();
        accessiblePanel.Walk();
        gFirstWalk = static_cast<double>(first.nsecsElapsed());
    }
    Pellavo::Bench::RatioReporter reporter;
    Pellavo::Bench::RunBenchmarks(argc, argv, reporter);
    bool within = true;
    const double full = reporter.Time("BM_FullRepaint");
    const double drag = reporter.Time("BM_DragMoveRepaint");
    if (full > 0.0 && drag > 0.0) {
        const double ratio = drag / full;
        std::printf("panel repaint: full %.0f us, drag move %.1f us, ratio %.2f%% (limit 5%%)%s\n",
                    full, drag, ratio * 100.0, ratio <= 0.05 ? "" : " OVER LIMIT");
        within = within && ratio <= 0.05;
    }
    within = gKeystrokes.Check("type to find, 100 x 50: keystroke", 0.25) && within;
    within = gArrows.Check("type to find, 100 x 50: arrow key", 0.10) && within;
    within = gWalks.Check("accessible tree, 100 x 50: walk", 2.0) && within;
    within = gFirstPaints.Check("first paint, 100 x 50, every group named vs none", 1.05) && within;
    if (gWalks.iterations > 0) {
        const double ratio = gFirstWalk / (gWalks.fullRepaint / gWalks.iterations);
        std::printf("accessible tree, 100 x 50: first walk (making every interface) %.0f us, "
                    "ratio %.2f%% of the full repaint (limit 200%%)%s\n",
                    gFirstWalk * 1e-3, ratio * 100.0, ratio <= 2.0 ? "" : " OVER LIMIT");
        within = within && ratio <= 2.0;
    }
    return within ? 0 : 1;
}
