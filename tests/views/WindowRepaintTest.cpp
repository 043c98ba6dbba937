// What the views ask of the real panel widget while they handle input: the areas they
// invalidate are painted before the input handler returns.

#include "ViewTestSupport.h"

#include "views/DragDropManager.h"
#include "views/GroupViewFactory.h"
#include "views/PanelPictures.h"
#include "views/PellavoView.h"
#include "views/WindowRepaint.h"

#include <QPaintEvent>
#include <QPainter>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace Pellavo::Views {
namespace {

using Testing::GroupOnDisk;
using Testing::PlaceView;
using Testing::RecordingShell;

/** Records the areas it was asked to paint. */
class RecordingWidget final : public QWidget
{
public:
    QRegion mPainted;

protected:
    void paintEvent(QPaintEvent* event) override { mPainted += event->region(); }
};

class WindowRepaintTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mWidget.resize(800, 400);
        mWidget.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&mWidget));
        QCoreApplication::processEvents();
        mWidget.mPainted = QRegion();
    }

    RecordingWidget mWidget;
};

TEST_F(WindowRepaintTest, InvalidatedRectanglesArePaintedByUpdateWindow)
{
    InvalidateRect(&mWidget, {10, 20, 42, 52});
    InvalidateRect(&mWidget, {5, 5, 5, 50}); // empty: nothing
    EXPECT_TRUE(mWidget.mPainted.isEmpty());
    UpdateWindow(&mWidget);
    EXPECT_EQ(mWidget.mPainted, QRegion(10, 20, 32, 32));
    // A null window (offscreen painting) is ignored.
    InvalidateRect(nullptr, {0, 0, 10, 10});
    UpdateWindow(nullptr);
}

TEST_F(WindowRepaintTest, AShortcutDragRepaintsTheIconsOldAndNewSquareAtOnce)
{
    QTemporaryDir root;
    RecordingShell shell;
    GroupOnDisk disk(root.path(), "g", &shell, 3);
    DragDropManager manager;
    PellavoView view;
    auto owned = std::make_unique<LinkGroupView>();
    LinkGroupView& group = *owned;
    group.SetDragDropManager(&manager);
    PlaceView(group, disk.mGroup, 0, 0);
    view.SetDragDropManager(&manager);
    view.SetRect({0, 0, 800, 400});
    view.AddChild(std::move(owned));
    view.UpdateLayout();

    const TPoint origin = group.GetGridOrigin();
    view.BeginDrag({{origin.x + 5, origin.y + 5}, &mWidget});
    view.DragMove({{600, 300}, &mWidget}); // leaves the group: its bounds are repainted too
    mWidget.mPainted = QRegion();
    view.DragMove({{610, 305}, &mWidget});
    EXPECT_EQ(mWidget.mPainted, QRegion(584, 284, 32, 32).united(QRegion(594, 289, 32, 32)));
}

TEST(PanelPictures, BackgroundIndexesWrapIntoTheSevenEntries)
{
    struct Case
    {
        int index;
        int entry;
        const char* name;
    };
    for (const Case& c :
         {Case{0, 0, "Green"}, Case{3, 3, "Gray"}, Case{6, 6, "Orange"}, Case{7, 0, "Green"},
          Case{9, 2, "Red"}, Case{-1, 6, "Orange"}, Case{-8, 6, "Orange"}}) {
        EXPECT_EQ(PanelPictures::BackgroundEntry(c.index), c.entry) << c.index;
        EXPECT_EQ(PanelPictures::BackgroundName(c.index), c.name) << c.index;
    }
    EXPECT_EQ(PanelPictures::BackgroundResource(3), "gradient_black_light");
    const PanelPictures pictures;
    EXPECT_TRUE(pictures.IsComplete());
    EXPECT_EQ(pictures.GroupBackground(9).size(), QSize(25, 547));
    EXPECT_EQ(pictures.PanelBackground().size(), QSize(7, 696));
}

// The factory wires a view the way the panel's show sequence does: callbacks first, then the
// decoration, the background of the group's index (modulo 7), the group and the holder.
TEST(GroupViewFactory, BuildsAViewWiredAsThePanelDrawsIt)
{
    QTemporaryDir root;
    RecordingShell shell;
    GroupOnDisk disk(root.path(), "g", &shell, 2);
    disk.mGroup.mSettings.BackgroundIndex = 9;
    const PanelPictures pictures;
    DragDropManager manager;
    int decorated = 0;
    const GroupViewFactory factory(
        pictures, &manager, [&](QPainter& /*canvas*/, const TRect& /*inner*/) { ++decorated; });
    bool boundBeforeReload = false;
    const auto view = factory.Create(&disk.mGroup, [&](LinkGroupView& created) {
        boundBeforeReload = created.mGroup == nullptr;
    });

    EXPECT_TRUE(boundBeforeReload);
    EXPECT_EQ(view->mGroup, &disk.mGroup);
    EXPECT_EQ(view->mBackground, &pictures.GroupBackground(2));
    EXPECT_FALSE(view->mIsBuffered);
    EXPECT_EQ(view->GetLinkCount(), 2);
    EXPECT_EQ(view->mDragDropManager, &manager);
    view->SetRect(view->GetPreferredRect()); // as the root view lays it out
    QImage image(400, 300, QImage::Format_RGB32);
    QPainter painter(&image);
    view->Paint(painter, {0, 0, 400, 300});
    EXPECT_EQ(decorated, 1);
}

} // namespace
} // namespace Pellavo::Views
