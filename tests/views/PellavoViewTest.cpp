// The root view: routing to the topmost group, the painting order, the cached background,
// the empty-panel hint and the dragged shortcut's icon.

#include "ViewTestSupport.h"

#include "tests/support/PrivateHome.h"

#include "views/DragDropManager.h"
#include "views/LinkGroupView.h"
#include "views/PellavoView.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>

namespace Pellavo::Views {
namespace {

using Testing::GroupOnDisk;
using Testing::PlaceView;
using Testing::RecordingShell;

// The backgrounds of the first and second group. The panel background is dark gray.
const QColor kRed(200, 0, 0);
const QColor kBlue(0, 0, 200);

/** Two groups of three shortcuts; the second overlaps the first from (200, 60) on. */
class PellavoViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both groups share one shell, so launches from either land in mShell.mLaunches.
        mFirstDisk = std::make_unique<GroupOnDisk>(mRoot.path(), "first", &mShell, 3);
        mSecondDisk = std::make_unique<GroupOnDisk>(mRoot.path(), "second", &mShell, 3);
        mRootView.SetDragDropManager(&mManager);
        mRootView.mBackground = &mPanelBackground;
        mRootView.SetRect({0, 0, 800, 400});
        // Each view gets the manager and its place before ownership moves to the root. The second
        // is added last, which puts it on top.
        for (auto [view, disk, at, background] :
             {std::tuple{&mFirstView, mFirstDisk.get(), TPoint{0, 0}, &mFirstBackground},
              std::tuple{&mSecondView, mSecondDisk.get(), TPoint{200, 60}, &mSecondBackground}}) {
            (*view)->SetDragDropManager(&mManager);
            PlaceView(**view, disk->mGroup, at.x, at.y, background);
            // Only the unique_ptr moves, not the view, so the references mFirst and mSecond stay
            // valid.
            mRootView.AddChild(std::move(*view));
        }
        // The layout is updated once, after both children are in.
        mRootView.UpdateLayout();
    }

    QImage Render(int width = 800, int height = 400)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        mRootView.Paint(painter, {0, 0, width, height});
        return image;
    }

    QTemporaryDir mRoot;
    RecordingShell mShell;
    std::unique_ptr<GroupOnDisk> mFirstDisk;
    std::unique_ptr<GroupOnDisk> mSecondDisk;
    DragDropManager mManager;
    QImage mPanelBackground = Testing::SolidImage(7, 100, QColor(30, 30, 30));
    QImage mFirstBackground = Testing::SolidImage(8, 8, kRed);
    QImage mSecondBackground = Testing::SolidImage(8, 8, kBlue);
    PellavoView mRootView;
    // Owned by the root view once set up.
    std::unique_ptr<LinkGroupView> mFirstView = std::make_unique<LinkGroupView>();
    std::unique_ptr<LinkGroupView> mSecondView = std::make_unique<LinkGroupView>();
    // These references are bound from the pointers declared above them. They must stay declared
    // after those pointers, or they would bind to an empty pointer.
    LinkGroupView& mFirst = *mFirstView;
    LinkGroupView& mSecond = *mSecondView;
};

// The first group covers (0, 0, 338, 95), the second (200, 60, 538, 155). (230, 90) lies on
// the first's bottom frame and on the second's first shortcut.
constexpr TPoint kOverlapShortcut{230, 90};

TEST_F(PellavoViewTest, TheLaterGroupCoversAndIsHitInTheOverlap)
{
    // The later group wins the overlap. A point on the background returns the root itself.
    EXPECT_EQ(mRootView.HitTest(kOverlapShortcut.x, kOverlapShortcut.y), &mSecond);
    EXPECT_EQ(mRootView.HitTest(20, 20), &mFirst);
    EXPECT_EQ(mRootView.HitTest(790, 390), &mRootView);

    const QImage image = Render();
    // (300, 140) lies only in the second group and (100, 80) only in the first. (300, 80) lies in
    // both and must be blue.
    EXPECT_EQ(image.pixelColor(300, 140), kBlue);
    EXPECT_EQ(image.pixelColor(100, 80), kRed);
    EXPECT_EQ(image.pixelColor(300, 80), kBlue); // the overlap
    EXPECT_EQ(image.pixelColor(700, 350), QColor(30, 30, 30));
}

TEST_F(PellavoViewTest, ClicksAndHoverGoToTheTopmostGroup)
{
    const MouseArgs at{nullptr, kOverlapShortcut};
    for (int i = 0; i < 3; ++i) {
        mFirstDisk->mGroup.Item(i)->GetLargeIcon();
        mSecondDisk->mGroup.Item(i)->GetLargeIcon();
    }
    mRootView.MouseMove(at);
    EXPECT_EQ(mRootView.mHoverChild, &mSecond);
    EXPECT_EQ(mSecond.mHotIndex, 0);
    // -2 is the hot index read here as "no hot cell" for a group the pointer is not over.
    EXPECT_EQ(mFirst.mHotIndex, -2);
    mRootView.Click(at);
    // Exactly one launch, whose path names the second group's targets.
    ASSERT_EQ(mShell.mLaunches.size(), 1u);
    EXPECT_TRUE(mShell.mLaunches[0].localPath.contains("second-targets"));

    // Over the background: the group is left, and a click does nothing.
    mRootView.MouseMove({nullptr, {790, 390}});
    // Leaving the groups makes the root its own hover child and resets the second's hot index.
    EXPECT_EQ(mRootView.mHoverChild, &mRootView);
    EXPECT_EQ(mSecond.mHotIndex, -2);
    mRootView.Click({nullptr, {790, 390}});
    EXPECT_EQ(mShell.mLaunches.size(), 1u);
}

TEST_F(PellavoViewTest, ContextMenusGoToTheGroupUnderThePointOrTheBackground)
{
    std::vector<std::string> calls;
    // The callbacks record the order of the calls. Each group also records its own name and the
    // item index.
    mRootView.mOnContextMenu = [&](PellavoView*, TPoint) { calls.push_back("panel"); };
    for (LinkGroupView* view : {&mFirst, &mSecond}) {
        const std::string name = view == &mFirst ? "first" : "second";
        view->mOnLinkGroupContextMenu = [&calls, name](LinkGroupView*, TPoint) {
            calls.push_back(name + " group");
        };
        view->mOnLinkItemContextMenu = [&calls, name](LinkGroupView*, int i, TPoint) {
            calls.push_back(name + " item " + std::to_string(i));
        };
    }
    // The four points are expected to give, in order: the first group's frame, the second group's
    // first item, the second group's frame and the panel.
    mRootView.ShowContextMenu(1, 1);                                   // first's frame
    mRootView.ShowContextMenu(kOverlapShortcut.x, kOverlapShortcut.y); // second's shortcut
    mRootView.ShowContextMenu(202, 100);                               // second's frame
    mRootView.ShowContextMenu(790, 390);                               // background
    EXPECT_EQ(calls,
              (std::vector<std::string>{"first group", "second item 0", "second group", "panel"}));
}

TEST_F(PellavoViewTest, BringToFrontMovesTheTopmostHitGroupToTheEnd)
{
    // A point on the background returns nullptr and leaves the order alone.
    EXPECT_EQ(mRootView.BringToFront(790, 390), nullptr);
    EXPECT_EQ(mRootView.Children(), (std::vector<IElementView*>{&mFirst, &mSecond}));
    // The hit group is returned and moved to the end of Children(), so it is painted last and hit
    // first.
    EXPECT_EQ(mRootView.BringToFront(20, 20), &mFirst);
    EXPECT_EQ(mRootView.Children(), (std::vector<IElementView*>{&mSecond, &mFirst}));
    // Now the first covers the overlap.
    EXPECT_EQ(mRootView.HitTest(kOverlapShortcut.x, kOverlapShortcut.y), &mFirst);
    EXPECT_EQ(Render().pixelColor(300, 80), kRed);
}

TEST_F(PellavoViewTest, RemoveChildForgetsTheHoverAndIgnoresStrangers)
{
    // Hovering the second group first means removing it must also clear the hover child.
    mRootView.MouseMove({nullptr, kOverlapShortcut});
    LinkGroupView stranger;
    // Removing a view the root never held changes nothing: there are still two children.
    mRootView.RemoveChild(&stranger);
    EXPECT_EQ(mRootView.Children().size(), 2u);
    mRootView.RemoveChild(&mSecond);
    EXPECT_EQ(mRootView.mHoverChild, nullptr);
    EXPECT_EQ(mRootView.Children(), (std::vector<IElementView*>{&mFirst}));
}

TEST_F(PellavoViewTest, ShortcutDragsReorderMoveOrLeaveShortcuts)
{
    // A full begin, move and end sequence. The manager is reset afterwards, so each drag starts
    // clean.
    const auto drag = [this](TPoint from, TPoint to) {
        mRootView.BeginDrag({from, nullptr});
        mRootView.DragMove({to, nullptr});
        mRootView.EndDrag({to, nullptr});
        mManager.Reset();
    };
    const TPoint origin = mFirst.GetGridOrigin();
    // The third shortcut over the right half of the first: position 1.
    drag({origin.x + 120 + 10, origin.y + 10}, {origin.x + 40, origin.y + 10});
    EXPECT_EQ(mFirstDisk->Names(), (QStringList{"Item0", "Item2", "Item1"}));
    // Over the background: nothing changes.
    drag({origin.x + 10, origin.y + 10}, {790, 390});
    EXPECT_EQ(mFirstDisk->Names(), (QStringList{"Item0", "Item2", "Item1"}));
    EXPECT_EQ(mSecondDisk->Names(), (QStringList{"Item0", "Item1", "Item2"}));
    // Onto the second group's frame: appended there, gone from the first.
    drag({origin.x + 10, origin.y + 10}, {mSecond.GetRect().Right - 2, 100});
    EXPECT_EQ(mFirstDisk->Names(), (QStringList{"Item2", "Item1"}));
    EXPECT_EQ(mSecondDisk->Names(), (QStringList{"Item0", "Item1", "Item2", "Item0 copy0"}));
    EXPECT_FALSE(QFile::exists(QDir(mFirstDisk->mFolder).filePath("Item0.lnk")));
    EXPECT_EQ(mFirst.GetLinkCount(), 2);
    EXPECT_EQ(mSecond.GetLinkCount(), 4);
}

TEST_F(PellavoViewTest, AShortcutIsKeptWhenTheTargetGroupCannotTakeItsCopy)
{
    const TPoint origin = mFirst.GetGridOrigin();
    const TPoint from{origin.x + 10, origin.y + 10};
    mRootView.BeginDrag({from, nullptr});
    // The source file vanished under the drag: the copy fails, and the source keeps its entry.
    QFile::remove(mFirstDisk->mGroup.Item(0)->mPath);
    mRootView.EndDrag({{mSecond.GetRect().Right - 2, 100}, nullptr});
    // The first group still holds all three entries.
    EXPECT_EQ(mFirstDisk->mGroup.Count(), 3);
}

// A move between groups is no deletion: once the target holds its copy, the source's file is
// removed for good and nothing lands in the Trash. What the user deletes still goes there.
TEST_F(PellavoViewTest, AMoveBetweenGroupsLeavesNothingInTheTrash)
{
    const Pellavo::Testing::PrivateHome home;
    // Lists everything in the trash's files folder, joined with commas. An empty string means
    // nothing was trashed.
    const auto trashed = [] {
        return QDir(Pellavo::Testing::PrivateHome::TrashFolder() + "/files")
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
            .join(", ")
            .toStdString();
    };
    const QString source = mFirstDisk->mGroup.Item(0)->mPath;
    const TPoint origin = mFirst.GetGridOrigin();
    mRootView.BeginDrag({{origin.x + 10, origin.y + 10}, nullptr});
    mRootView.EndDrag({{mSecond.GetRect().Right - 2, 100}, nullptr});
    mManager.Reset();

    EXPECT_FALSE(QFileInfo::exists(source));
    EXPECT_TRUE(QFileInfo::exists(QDir(mSecondDisk->mFolder).filePath("Item0 copy0.lnk")));
    EXPECT_EQ(mSecondDisk->Names().last(), "Item0 copy0");
    EXPECT_EQ(trashed(), "");

    // Removing the last link of the second group puts it in the trash, unlike the move above.
    mSecondDisk->mGroup.RemoveLink(mSecondDisk->mGroup.Count() - 1);
    EXPECT_EQ(trashed(), "Item0 copy0.lnk");
}

TEST_F(PellavoViewTest, GroupMovesRouteThroughTheHolder)
{
    const TRect before = mSecond.GetRect();
    // Pressing 40 pixels right and 5 below the group's top-left corner starts a group drag, not a
    // shortcut drag.
    mRootView.BeginDrag({{before.Left + 40, before.Top + 5}, nullptr});
    EXPECT_EQ(mManager.GetDataType(), kDragTypeLinkGroup);
    mRootView.DragMove({{before.Left + 40 + 16, before.Top + 5 + 20}, nullptr});
    // The group's rectangle moves by the pointer's offset, (16, 20), during the drag. After
    // EndDrag the manager is no longer dragging.
    EXPECT_EQ(mSecond.GetRect(), OffsetRect(before, 16, 20));
    mRootView.EndDrag({{before.Left + 40 + 16, before.Top + 5 + 20}, nullptr});
    EXPECT_FALSE(mManager.IsDragging());
}

TEST_F(PellavoViewTest, ExternalDragsTrackTheDropPositionOfTheGroupUnderThePointer)
{
    // The external drag is set up on the manager directly, without BeginDrag.
    int data = 0;
    mManager.SetData(&data);
    mManager.SetDataType(kDragTypeExternal);
    mRootView.DragMove({kOverlapShortcut, nullptr});
    EXPECT_EQ(mRootView.mHoverChild, &mSecond);
    EXPECT_EQ(mSecond.mHotIndex, 0);
    // Moving onto the background clears the hover, as the mouse move did.
    mRootView.DragMove({{790, 390}, nullptr});
    EXPECT_EQ(mRootView.mHoverChild, &mRootView);
    EXPECT_EQ(mSecond.mHotIndex, -2);

    // A dropped file reaches the topmost group only.
    const QString dropped = mFirstDisk->MakeShortcut("Dropped");
    // Dropped on the overlap, the link goes first into the second group. A drop on the background
    // adds nothing, so the count stays at 4.
    mRootView.DropLink(dropped, kOverlapShortcut);
    EXPECT_EQ(mSecondDisk->Names().first(), "Dropped");
    EXPECT_EQ(mFirstDisk->mGroup.Count(), 3);
    mRootView.DropLink(dropped, {790, 390});
    EXPECT_EQ(mSecondDisk->mGroup.Count(), 4);
}

TEST_F(PellavoViewTest, TheDraggedIconFollowsThePointerAboveEverything)
{
    const TPoint origin = mSecond.GetGridOrigin();
    mRootView.BeginDrag({{origin.x + 10, origin.y + 10}, nullptr});
    mRootView.DragMove({{600, 300}, nullptr});
    EXPECT_EQ(mManager.GetDragImagePos(), (TPoint{600, 300}));
    const QImage image = Render();
    // The red icon is a 32-pixel square centred on the pointer, from 600 - 16 = 584 to 615.
    // Columns 583 and 616 lie outside it.
    EXPECT_EQ(image.pixelColor(584, 284), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(615, 315), QColor(Qt::red));
    EXPECT_NE(image.pixelColor(616, 300), QColor(Qt::red));
    EXPECT_NE(image.pixelColor(583, 300), QColor(Qt::red));
}

TEST(PellavoViewCache, TheBackgroundIsStretchedAgainOnlyWhenThePanelGrows)
{
    PellavoView view;
    // A gradient so that a re-stretch shows in the pixels.
    QImage background(1, 2, QImage::Format_RGB32);
    background.setPixelColor(0, 0, QColor(0, 0, 0));
    background.setPixelColor(0, 1, QColor(250, 250, 250));
    view.mBackground = &background;
    struct Step
    {
        int width, height, creates;
    };
    // The first paint creates the cache, and shrinking to 600x500 reuses it. 700x550 creates it
    // again even though it is smaller than 800x600. From then on, an equal size reuses the cache
    // and any increase in width or height creates it anew.
    for (const Step& s : {Step{800, 600, 1}, Step{600, 500, 1}, Step{700, 550, 2},
                          Step{700, 550, 2}, Step{701, 550, 3}, Step{701, 551, 4}}) {
        view.SetRect({0, 0, s.width, s.height});
        QImage image(s.width, s.height, QImage::Format_RGB32);
        QPainter painter(&image);
        view.Paint(painter, {0, 0, s.width, s.height});
        EXPECT_EQ(view.mBackgroundCache.mCreateCount, s.creates) << s.width << "x" << s.height;
    }
}

TEST(PellavoViewHint, ShowsSixtyPixelsAboveTheCentreOnlyWithoutGroups)
{
    PellavoView view;
    QImage background = Testing::SolidImage(4, 4, Qt::black);
    view.mBackground = &background;
    // The hint is drawn only on a panel without groups.
    view.mEmptyHint = QStringLiteral("Click + to add a new group");
    view.SetRect({0, 0, 600, 400});
    const auto render = [&view] {
        QImage image(600, 400, QImage::Format_RGB32);
        QPainter painter(&image);
        view.Paint(painter, {0, 0, 600, 400});
        return image;
    };
    const QImage image = render();
    int top = 400;
    int bottom = 0;
    int left = 600;
    int right = 0;
    for (int y = 0; y < 400; ++y) {
        for (int x = 0; x < 600; ++x) {
            // Against the black background, a red channel over 100 picks out the hint's pixels.
            if (image.pixelColor(x, y).red() > 100) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    ASSERT_LT(top, bottom);
    // The vertical centre must be within 6 of 140 (200 - 60). The horizontal centre must be within
    // 4 of 300.
    EXPECT_NEAR((top + bottom) / 2.0, 200 - 60, 6);
    EXPECT_NEAR((left + right) / 2.0, 300, 4);

    auto group = std::make_unique<LinkGroupView>();
    // A 10x10 group far from the hint. Its presence alone must remove the hint.
    group->SetRect({500, 350, 510, 360});
    view.AddChild(std::move(group));
    const QImage withGroup = render();
    EXPECT_EQ(withGroup.pixelColor((left + right) / 2, (top + bottom) / 2), QColor(Qt::black));
    // Along the hint's centre row, no pixel may stay bright.
    for (int x = left; x <= right; ++x)
        ASSERT_LT(withGroup.pixelColor(x, (top + bottom) / 2).red(), 100);
}

} // namespace
} // namespace Pellavo::Views
