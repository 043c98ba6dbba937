// The element base (bounds, hit test, the buffered and unbuffered paint paths) and the
// drag-and-drop holder.

#include "views/ElementViewBase.h"
#include "views/DragDropManager.h"

#include <QImage>
#include <QPainter>
#include <QRegion>

#include <gtest/gtest.h>

namespace Pellavo::Views {
namespace {

/** Fills its bounds with a colour and counts its paints; optionally shaped by a region. */
class CountingView final : public ElementViewBase
{
public:
    // The drag, drop and menu hooks are empty overrides so the class can be instantiated; these
    // tests only exercise bounds, hit testing and the two paint paths.
    void BeginDrag(const DragArgs&) override {}
    void DragMove(const DragArgs&) override {}
    void EndDrag(const DragArgs&) override {}
    void DropLink(QString, TPoint) override {}
    void ShowContextMenu(int, int) override {}

    // Each call adds one to the counter and fills the whole current bounds rather than the
    // rectangle passed in, so the count tells whether the base drew fresh content or only reused
    // its buffer.
    void PaintOnDc(QPainter& dc, const TRect&) override
    {
        ++mPaints;
        dc.fillRect(ToQRect(mRect), mColour);
    }
    // Returning false reports no shape, so the whole bounds are copied; a non-empty mShape is
    // handed back so a buffered copy is limited to that region.
    bool GetClipRegion(QRegion& region) const override
    {
        if (mShape.isEmpty())
            return false;
        region = mShape;
        return true;
    }

    // Counts PaintOnDc calls; mColour is used by the next paint and an empty mShape means the
    // element is unshaped.
    int mPaints = 0;
    QColor mColour = Qt::red;
    QRegion mShape;
};

// A fresh element starts with both flags set, so its first buffered paint has to draw; it also has
// empty bounds and no drag manager or invalidation callback.
TEST(ElementViewBase, StartsUnbufferedDirtyStaleAndEmpty)
{
    CountingView view;
    EXPECT_FALSE(view.mIsBuffered);
    EXPECT_TRUE(view.mIsContentDirty);
    EXPECT_TRUE(view.mIsBufferStale);
    EXPECT_EQ(view.GetRect(), TRect{});
    EXPECT_EQ(view.mDragDropManager, nullptr);
    EXPECT_FALSE(view.mOnInvalidate);
    EXPECT_EQ(view.GetTypePath(), "ElementViewBase");
}

// Bounds are half-open: {10, 20, 30, 40} covers x 10 to 29 and y 20 to 39, so (29, 39) hits while
// (30, 25) and (15, 40) miss by one pixel.
TEST(ElementViewBase, HitTestIncludesLeftTopAndExcludesRightBottom)
{
    CountingView view;
    view.SetRect({10, 20, 30, 40});
    struct Case
    {
        int x, y;
        bool hit;
    };
    for (const Case& c : {Case{10, 20, true}, Case{29, 39, true}, Case{30, 25, false},
                          Case{15, 40, false}, Case{9, 25, false}, Case{15, 19, false}}) {
        EXPECT_EQ(view.HitTest(c.x, c.y) == &view, c.hit) << c.x << "," << c.y;
    }
    // An element with no size, or with zero width such as {5, 5, 5, 9} where Left equals Right,
    // answers null even at its own corner.
    CountingView empty;
    EXPECT_EQ(empty.HitTest(0, 0), nullptr);
    empty.SetRect({5, 5, 5, 9});
    EXPECT_EQ(empty.HitTest(5, 5), nullptr);
}

// Staleness is judged against the previous bounds. Going from 100x100 to 50x50 keeps the buffer,
// but 50x50 to 50x51 makes it stale, and so does 50x51 to 51x51.
TEST(ElementViewBase, OnlyGrowingBoundsMakeTheBufferStale)
{
    CountingView view;
    view.mIsBuffered = true;
    view.SetRect({0, 0, 100, 100});
    view.mIsBufferStale = false;
    view.SetRect({10, 10, 60, 60}); // shrinks and moves
    EXPECT_FALSE(view.mIsBufferStale);
    view.SetRect({10, 10, 60, 61}); // taller
    EXPECT_TRUE(view.mIsBufferStale);
    view.mIsBufferStale = false;
    view.SetRect({10, 10, 61, 61}); // wider
    EXPECT_TRUE(view.mIsBufferStale);

    // Without buffering the stale flag is left alone, even when the bounds grow from empty to
    // 500x500.
    CountingView unbuffered;
    unbuffered.mIsBufferStale = false;
    unbuffered.SetRect({0, 0, 500, 500});
    EXPECT_FALSE(unbuffered.mIsBufferStale);
}

// Unbuffered, Paint forwards to PaintOnDc on every call whether or not the content is dirty, so
// two calls give two paints.
TEST(ElementViewBase, UnbufferedPaintsOncePerCallWhateverTheFlags)
{
    QImage image(50, 50, QImage::Format_RGB32);
    QPainter painter(&image);
    CountingView view;
    view.SetRect({0, 0, 10, 10});
    for (bool dirty : {true, false}) {
        view.mIsContentDirty = dirty;
        view.Paint(painter, {0, 0, 50, 50});
    }
    EXPECT_EQ(view.mPaints, 2);
}

// The first paint of a dirty buffered element draws once into a buffer sized to the bounds, 20x30
// for {10, 20, 30, 50}, and clears both flags; the second call only copies the buffer.
TEST(ElementViewBase, BufferedPaintDrawsIntoTheBufferOnlyWhenDirtyAndCopiesItToTheBounds)
{
    QImage image(60, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    CountingView view;
    view.mIsBuffered = true;
    view.SetRect({10, 20, 30, 50});
    {
        QPainter painter(&image);
        view.Paint(painter, {0, 0, 60, 60});
        view.Paint(painter, {0, 0, 60, 60}); // clean: copied, not painted again
    }
    EXPECT_EQ(view.mPaints, 1);
    EXPECT_FALSE(view.mIsContentDirty);
    EXPECT_FALSE(view.mIsBufferStale);
    EXPECT_EQ(view.mBufferBitmap.size(), QSize(20, 30));
    // (10, 20) and (29, 49) are the first and last pixels inside the bounds. (30, 49), (29, 50)
    // and (9, 20) are each one pixel outside and keep the white fill, which shows the copy lands
    // exactly on the bounds.
    EXPECT_EQ(image.pixelColor(10, 20), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(29, 49), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(30, 49), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(29, 50), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(9, 20), QColor(Qt::white));

    // Marked dirty, it paints again; the copy honours the element's shape.
    view.mIsContentDirty = true;
    view.mColour = Qt::blue;
    // The shape is a 5x5 square at the element's top-left corner. (12, 22), inside it, takes the
    // new blue content, while (20, 30) is inside the bounds but outside the shape and stays white.
    view.mShape = QRegion(10, 20, 5, 5);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        view.Paint(painter, {0, 0, 60, 60});
    }
    EXPECT_EQ(view.mPaints, 2);
    EXPECT_EQ(image.pixelColor(12, 22), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(20, 30), QColor(Qt::white));
}

// At a device pixel ratio of 2 the buffer is allocated in device pixels, 40x60 for the 20x30
// logical bounds. The copy still covers logical (10, 20) to (30, 50), which is device pixels (20,
// 40) to (59, 99).
TEST(ElementViewBase, BufferAtTwiceThePixelRatioKeepsTheLogicalGeometry)
{
    QImage image(120, 120, QImage::Format_RGB32);
    image.setDevicePixelRatio(2.0);
    image.fill(Qt::white);
    CountingView view;
    view.mIsBuffered = true;
    view.SetRect({10, 20, 30, 50});
    {
        QPainter painter(&image);
        view.Paint(painter, {0, 0, 60, 60});
    }
    EXPECT_EQ(view.mBufferBitmap.size(), QSize(40, 60));
    EXPECT_EQ(image.pixelColor(20, 40), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(59, 99), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(60, 99), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(19, 40), QColor(Qt::white));
}

// Dragging follows only the data pointer; the type, image position and image size are separate
// fields that are set independently.
TEST(DragDropManager, DataDecidesDraggingAndResetClearsBoth)
{
    DragDropManager manager;
    EXPECT_FALSE(manager.IsDragging());
    EXPECT_EQ(manager.GetDataType(), "");

    int something = 0;
    manager.SetData(&something);
    manager.SetDataType(kDragTypeLinkItem);
    manager.SetDragImagePos(3, 4);
    manager.SetDragImageSize(32, 32);
    EXPECT_TRUE(manager.IsDragging());
    EXPECT_EQ(manager.GetData(), &something);
    // kDragTypeLinkItem reads back as this full type path.
    EXPECT_EQ(manager.GetDataType(), "IElementView/LinkGroupView/LinkItem");
    EXPECT_EQ(manager.GetDragImagePos(), (TPoint{3, 4}));
    EXPECT_EQ(manager.GetDragImageSize(), (TSize{32, 32}));

    // Clearing only the data ends the drag but keeps the type.
    manager.SetData(nullptr);
    EXPECT_FALSE(manager.IsDragging());
    EXPECT_EQ(manager.GetDataType(), "IElementView/LinkGroupView/LinkItem");

    manager.SetData(&something);
    // Reset clears the data and the type together, unlike SetData(nullptr) above.
    manager.Reset();
    EXPECT_FALSE(manager.IsDragging());
    EXPECT_EQ(manager.GetDataType(), "");
}

} // namespace
} // namespace Pellavo::Views
