// Panel painting during a shortcut drag: a 1920 x 1080 panel with 40 groups of 30 shortcuts.
// Repainting the two 32 x 32 squares of one pointer move (the old and the new place of the
// dragged icon) may cost at most 5% of repainting the whole panel: groups outside the
// repainted area cost one rectangle test, and icons come from the views' caches.

#include "bench/RatioReporter.h"
#include "model/LinkGroupModel.h"
#include "model/LinkItemModel.h"
#include "model/ShellUtilities.h"
#include "platform/shell/IDesktopShell.h"
#include "tests/support/RecordingShell.h"
#include "views/DragDropManager.h"
#include "views/FrameDecorator.h"
#include "views/GroupViewFactory.h"
#include "views/LinkGroupView.h"
#include "views/PanelPictures.h"
#include "views/PellavoView.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QRegion>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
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

/** The panel: root view, 40 group views over groups sharing 30 real shortcut files. */
class Panel
{
public:
    Panel() : mDecorator([] { return false; })
    {
        const QDir dir(mFolder.path());
        for (int i = 0; i < kShortcuts; ++i) {
            const QString target = dir.filePath(QStringLiteral("Document %1.txt").arg(i));
            QFile file(target);
            if (file.open(QIODevice::WriteOnly))
                file.write("x");
            const QString link = dir.filePath(QStringLiteral("Document %1.lnk").arg(i));
            Model::CreateShortcutToPath(link, target);
            mLinks.push_back(link);
        }

        mRoot.mBackground = &mPictures.PanelBackground();
        mRoot.SetDragDropManager(&mDragDrop);
        mRoot.SetRect({0, 0, kWidth, kHeight});
        for (int g = 0; g < kGroups; ++g) {
            auto group = std::make_unique<Model::LinkGroupModel>(&mShell);
            for (const QString& link : mLinks)
                group->AddLink(link);
            Model::LinkGroupSettings& settings = group->mSettings;
            // Spread over the panel, overlapping, in all three icon styles.
            settings.X = (g % 8) * 232;
            settings.Y = (g / 8) * 200;
            settings.IsLarge = g % 3 != 0;
            settings.IsTitleVisible = g % 3 == 2;
            settings.Column = settings.IsLarge ? 6 : 2;
            auto view = mFactory.Create(group.get(), [](Views::LinkGroupView& created) {
                created.mIsLeftButtonDown = [] { return true; };
            });
            mRoot.AddChild(view.get());
            mModels.push_back(std::move(group));
            mViews.push_back(std::move(view));
        }
        mRoot.UpdateLayout();

        // A shortcut drag in progress, from the group on top.
        Views::LinkGroupView* source = mViews.back().get();
        const TPoint origin = source->GetGridOrigin();
        mRoot.BeginDrag({{origin.x + 5, origin.y + 5}, nullptr});
        mImage.fill(Qt::black);
        PaintAll(); // the first paint fills the caches, as the panel's first show does
    }

    void PaintAll()
    {
        QPainter painter(&mImage);
        mRoot.Paint(painter, {0, 0, kWidth, kHeight});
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

private:
    QTemporaryDir mFolder;
    Testing::RecordingShell mShell;
    std::vector<QString> mLinks;
    Views::FrameDecorator mDecorator;
    Views::PanelPictures mPictures;
    Views::DragDropManager mDragDrop;
    Views::GroupViewFactory mFactory{
        mPictures, &mDragDrop,
        [this](QPainter& canvas, const TRect& inner) { mDecorator.DecorateRect(canvas, inner); }};
    Views::PellavoView mRoot;
    std::vector<std::unique_ptr<Model::LinkGroupModel>> mModels;
    std::vector<std::unique_ptr<Views::LinkGroupView>> mViews;
    QImage mImage{kWidth, kHeight, QImage::Format_RGB32};
};

Panel* gPanel = nullptr;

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

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    Panel panel;
    gPanel = &panel;
    Pellavo::Bench::RatioReporter reporter;
    Pellavo::Bench::RunBenchmarks(argc, argv, reporter);
    const double full = reporter.Time("BM_FullRepaint");
    const double drag = reporter.Time("BM_DragMoveRepaint");
    if (full <= 0.0 || drag <= 0.0)
        return 0; // filtered out
    const double ratio = drag / full;
    std::printf("panel repaint: full %.0f us, drag move %.1f us, ratio %.2f%% (limit 5%%)%s\n",
                full, drag, ratio * 100.0, ratio <= 0.05 ? "" : " OVER LIMIT");
    return ratio <= 0.05 ? 0 : 1;
}
