// Pixels of the frame decoration, the group painting and the root view, rendered offscreen.

#include "ViewTestSupport.h"

#include "views/DragDropManager.h"
#include "views/FrameDecorator.h"
#include "views/LinkGroupView.h"
#include "views/PellavoView.h"
#include "views/Pictures.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>

namespace Pellavo::Views {
namespace {

using Testing::GroupOnDisk;
using Testing::PlaceView;
using Testing::RecordingShell;

// Every offscreen image starts filled with this colour, so a pixel that still equals it was left
// untouched by the painting under test.
const QColor kCanvas(40, 90, 160);

/** kCanvas under black of that alpha, as the pieces' shadows blend. */
QColor Shadowed(int alpha)
{
    // Each channel is scaled by (255 - alpha) / 255 and rounded, which is what source-over
    // blending of black at that alpha onto kCanvas gives. For alpha 45 the blue channel becomes
    // qRound(160 * 210 / 255.0) = 132.
    const auto channel = [alpha](int c) { return qRound(c * (255 - alpha) / 255.0); };
    return QColor(channel(kCanvas.red()), channel(kCanvas.green()), channel(kCanvas.blue()));
}

// Only red, green and blue are compared, each within the tolerance (default 2). Alpha is ignored,
// and so are small rounding differences between two blending paths.
bool Near(const QColor& a, const QColor& b, int tolerance = 2)
{
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

/** The bounding box of the pixels that differ from the colour, or an empty rectangle. */
TRect ChangedArea(const QImage& image, const QColor& colour)
{
    // The box starts inverted, with left and top at the far edge and right and bottom at zero, so
    // the first differing pixel sets all four sides. Right and bottom are exclusive: one past the
    // last differing pixel.
    TRect box{image.width(), image.height(), 0, 0};
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) != colour) {
                box.Left = std::min(box.Left, x);
                box.Top = std::min(box.Top, y);
                box.Right = std::max(box.Right, x + 1);
                box.Bottom = std::max(box.Bottom, y + 1);
            }
        }
    }
    // When no pixel differs the box stays inverted. Any box IsEmpty reports as empty is returned
    // as a default TRect, so callers can compare the result with TRect{}.
    return box.IsEmpty() ? TRect{} : box;
}

// Paints the frame around r onto a 500x420 canvas with a white brush, so the inside of r shows
// white where the decorator fills it. The lambda fixes the reflection setting for this decorator's
// whole life.
QImage Decorated(bool reflection, const TRect& r)
{
    FrameDecorator decorator([reflection] { return reflection; });
    // The decorator must report itself complete right after construction, before anything is
    // painted.
    EXPECT_TRUE(decorator.IsComplete());
    QImage image = Testing::SolidImage(500, 420, kCanvas);
    QPainter painter(&image);
    painter.setBrush(Qt::white);
    decorator.DecorateRect(painter, r);
    return image;
}

// Lookups by name: spellings in different cases must reach the same picture, and an unknown name
// yields a null image.
TEST(Pictures, AreFoundByNameWithoutRegardToCase)
{
    for (const char* name : {"PngTopLeft", "pngtopleft", "GRADIENT_BLACK_DARK", "GlyphAdd",
                             "GlyphStickDown", "GlyphAd", "dropShadowBottomBitmap"})
        EXPECT_FALSE(LoadPicture(name).isNull()) << name;
    EXPECT_TRUE(LoadPicture("NoSuchPicture").isNull());
    struct Size
    {
        const char* name;
        int width, height;
    };
    // Each picture's pixel size is pinned here, so a changed resource fails in this test rather
    // than as shifted frame pixels further on.
    for (const Size& s :
         {Size{"PngTop", 1, 4}, Size{"PngBottom", 1, 6}, Size{"PngLeft", 5, 1},
          Size{"PngRight", 5, 1}, Size{"PngTopLeft", 15, 15}, Size{"PngBottomRight", 15, 15},
          Size{"PngReflection", 1, 56}, Size{"gradient_black_dark", 7, 696},
          Size{"gradient_green_light", 31, 436}, Size{"gradient_purple_light", 21, 547},
          Size{"gradient_red_light", 25, 547}, Size{"gradient_black_light", 32, 404},
          Size{"gradient_blue_light", 48, 634}, Size{"gradient_jade_light", 16, 583},
          Size{"gradient_orange_light", 19, 580}}) {
        EXPECT_EQ(LoadPicture(s.name).size(), QSize(s.width, s.height)) << s.name;
    }
    // The edge pieces hold the shadow alphas of the frame.
    const QImage left = LoadPicture("PngLeft");
    // On the left edge the alpha rises from 8 at the outermost column (x 0) to a half-opaque gray
    // at x 4.
    EXPECT_EQ(left.pixelColor(0, 0), QColor(0, 0, 0, 8));
    EXPECT_EQ(left.pixelColor(4, 0), QColor(60, 60, 60, 128));
    EXPECT_EQ(LoadPicture("PngRight").pixelColor(1, 0), QColor(0, 0, 0, 74));
    EXPECT_EQ(LoadPicture("PngBottom").pixelColor(0, 0), QColor(0, 0, 0, 147));
    const QImage reflection = LoadPicture("PngReflection");
    // The reflection fades from translucent white in its top row to nearly transparent at row 55,
    // the last of its 56 rows.
    EXPECT_EQ(reflection.pixelColor(0, 0), QColor(255, 255, 255, 69));
    EXPECT_EQ(reflection.pixelColor(0, 55), QColor(73, 73, 73, 2));
}

TEST(FrameDecorator, PiecesLandAtTheirRectangles)
{
    const TRect r{100, 100, 400, 300};
    FrameDecorator decorator;
    // For r = (100,100)-(400,300) the top piece runs from x 112 to 388, 12 pixels in from each
    // corner, and from y 98 to 102, two pixels above the edge and two inside it. The left piece
    // reaches 3 out and 2 in, and the bottom piece 1 in and 5 below. The bottom-right corner is
    // 15x15, the size of its picture. The reflection is 56 rows deep and stops one pixel short of
    // r.Right.
    EXPECT_EQ(decorator.PieceRect(FrameDecorator::kTop, r), (TRect{112, 98, 388, 102}));
    EXPECT_EQ(decorator.PieceRect(FrameDecorator::kLeft, r), (TRect{97, 113, 102, 290}));
    EXPECT_EQ(decorator.PieceRect(FrameDecorator::kBottom, r), (TRect{112, 299, 388, 305}));
    EXPECT_EQ(decorator.PieceRect(FrameDecorator::kBottomRight, r), (TRect{388, 290, 403, 305}));
    EXPECT_EQ(decorator.PieceRect(FrameDecorator::kReflection, r), (TRect{100, 300, 399, 356}));

    // The reflection is off here, so nothing is drawn below the bottom shadow.
    const QImage image = Decorated(false, r);
    // Only the frame's reach changes: 3 left and right, 2 above, 5 below.
    EXPECT_EQ(ChangedArea(image, kCanvas), (TRect{97, 98, 403, 305}));

    // Each entry is a sample point and the shadow alpha expected there.
    struct Expect
    {
        int x, y, alpha; // alpha -1: the white fill
    };
    // A column or row is sampled through each edge. The alphas rise toward the rectangle. Left and
    // right mirror each other (8, 23, 45). The bottom shadow is deepest at y 300 and fades over
    // five rows to nothing at 305.
    const Expect expects[] = {
        {200, 97, 0},   {200, 98, 7},    {200, 99, 21},  {200, 100, -1},                 // top
        {96, 200, 0},   {97, 200, 8},    {98, 200, 23},  {99, 200, 45},  {100, 200, -1}, // left
        {399, 200, -1}, {400, 200, 45},  {401, 200, 23}, {402, 200, 8},  {403, 200, 0},  // right
        {200, 299, -1}, {200, 300, 105}, {200, 301, 70}, {200, 302, 42}, {200, 303, 20},
        {200, 304, 6},  {200, 305, 0}, // bottom
    };
    // The tolerance is 1 because the expected colour comes from Shadowed's own rounding.
    for (const Expect& e : expects) {
        const QColor want = e.alpha < 0 ? QColor(Qt::white) : Shadowed(e.alpha);
        EXPECT_TRUE(Near(image.pixelColor(e.x, e.y), want, 1))
            << e.x << "," << e.y << " is " << image.pixelColor(e.x, e.y).name().toStdString();
    }
    // The bottom-right corner carries the bottom shadow round the corner.
    EXPECT_NE(image.pixelColor(395, 300), kCanvas);
    EXPECT_NE(image.pixelColor(400, 295), kCanvas);
}

TEST(FrameDecorator, OutsideTheRectangleTheFrameOnlyDarkensAtEveryPixelRatio)
{
    // The pieces' gray edge line lies under the white fill; scaled up for a dense screen it
    // must not smear over the shadow beside it as a light seam near the corners.
    const TRect r{100, 100, 400, 300};
    FrameDecorator decorator;
    for (const qreal ratio : {1.0, 2.0}) {
        // The device image is scaled by the ratio while the logical size stays 500x420, so the
        // decorator gets the same rectangle at both densities.
        QImage image(qRound(500 * ratio), qRound(420 * ratio), QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
        image.fill(kCanvas);
        {
            QPainter painter(&image);
            decorator.DecorateRect(painter, r);
        }
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // The centre of each device pixel, in logical coordinates. Pixels whose centre
                // falls inside r are skipped, because the fill is allowed to brighten them.
                const double lx = (x + 0.5) / ratio;
                const double ly = (y + 0.5) / ratio;
                if (lx >= r.Left && lx < r.Right && ly >= r.Top && ly < r.Bottom)
                    continue;
                const QColor c = image.pixelColor(x, y);
                // Shadows can only lower the blue and green channels. A light seam would raise
                // them above the canvas's 160 and 90.
                ASSERT_LE(c.blue(), kCanvas.blue()) << ratio << "x at " << x << "," << y;
                ASSERT_LE(c.green(), kCanvas.green()) << ratio << "x at " << x << "," << y;
            }
        }
    }
}

TEST(FrameDecorator, ReflectionIsReadAtEveryCallAndFillsBelowTheGroup)
{
    bool enabled = false;
    // The lambda captures enabled by reference. Changing the flag between paints must change the
    // decoration without building a new decorator.
    FrameDecorator decorator([&enabled] { return enabled; });
    const TRect r{100, 100, 400, 300};
    // The order off, on, off shows that a reflection drawn once is not kept for later paints.
    for (bool on : {false, true, false}) {
        enabled = on;
        QImage image = Testing::SolidImage(500, 420, kCanvas);
        {
            QPainter painter(&image);
            decorator.DecorateRect(painter, r);
        }
        const TRect changed = ChangedArea(image, kCanvas);
        if (on) {
            // With the reflection on, the changed area goes below the shadow's bottom at 305, up
            // to the piece's bound at 356. The strip's last rows are nearly transparent and may
            // leave pixels unchanged, so only a range is required.
            EXPECT_LE(changed.Bottom, 356);
            EXPECT_GE(changed.Bottom, 340);
            EXPECT_NE(image.pixelColor(150, 330), kCanvas);
            EXPECT_NE(image.pixelColor(398, 330), kCanvas);
            // The reflection piece ends at x 399 exclusive, one short of r.Right, so column 399
            // keeps the canvas colour.
            EXPECT_EQ(image.pixelColor(399, 330), kCanvas); // R - 1 is exclusive
        } else {
            // Without the reflection, nothing is drawn below the five-row bottom shadow.
            EXPECT_EQ(changed.Bottom, 305);
        }
    }
}

TEST(FrameDecorator, EdgesAreThePiecesStretchedForEveryLengthAndOffset)
{
    // Each piece stretched over its rectangle, painted in the decorator's order: what every
    // pixel outside the white fill must be, whether the edges are copied or scaled.
    const auto reference = [](const TRect& r, QPoint offset, QSize size) {
        FrameDecorator layout;
        QImage image = Testing::SolidImage(size.width(), size.height(), kCanvas);
        QPainter painter(&image);
        painter.translate(offset);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Corners come after the edges, so where their rectangles overlap the corner picture is
        // the one left on top. The reflection comes first, under everything.
        const std::pair<FrameDecorator::Piece, const char*> pieces[] = {
            {FrameDecorator::kReflection, "PngReflection"},
            {FrameDecorator::kTop, "PngTop"},
            {FrameDecorator::kLeft, "PngLeft"},
            {FrameDecorator::kRight, "PngRight"},
            {FrameDecorator::kBottom, "PngBottom"},
            {FrameDecorator::kTopLeft, "PngTopLeft"},
            {FrameDecorator::kTopRight, "PngTopRight"},
            {FrameDecorator::kBottomLeft, "PngBottomLeft"},
            {FrameDecorator::kBottomRight, "PngBottomRight"}};
        for (const auto& [piece, name] : pieces)
            painter.drawImage(ToQRect(layout.PieceRect(piece, r)), LoadPicture(name));
        return image;
    };
    struct Case
    {
        TRect r;
        QPoint offset;
    };
    // Short runs, then longer ones that outgrow the copies, and a translated painter.
    const Case cases[] = {{{20, 20, 60, 60}, {0, 0}},
                          {{20, 20, 900, 300}, {0, 0}},
                          {{20, 20, 2600, 80}, {0, 0}},
                          {{20, 20, 80, 2400}, {0, 0}},
                          {{20, 20, 400, 200}, {-7, 13}}};
    // The reflection is always on, so the reference's reflection piece is compared too.
    FrameDecorator decorator([] { return true; });
    for (const Case& c : cases) {
        // The canvas extends 40 pixels past the right edge and 90 below the bottom, enough for the
        // 3-pixel side shadow and the 56-row reflection.
        const QSize size(c.r.Right + 40, c.r.Bottom + 90);
        QImage image = Testing::SolidImage(size.width(), size.height(), kCanvas);
        {
            QPainter painter(&image);
            painter.translate(c.offset);
            decorator.DecorateRect(painter, c.r);
        }
        const QImage expected = reference(c.r, c.offset, size);
        // The filled inside of r is not made of the pieces, so those pixels are skipped.
        const QRect fill = ToQRect(c.r).translated(c.offset);
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                if (fill.contains(x, y))
                    continue;
                // pixel() returns the raw QRgb. Whether the decorator copies or scales its edges,
                // the output must match the stretched reference bit for bit.
                ASSERT_EQ(image.pixel(x, y), expected.pixel(x, y))
                    << c.r.Right << "x" << c.r.Bottom << " at " << x << "," << y;
            }
        }
    }
}

class GroupPainting : public Testing::PaintedGroup
{
protected:
    // The device image is scaled by the ratio, while the clip and Paint stay in logical
    // coordinates.
    QImage Render(const TRect& clip = {0, 0, 800, 200}, qreal ratio = 1.0)
    {
        QImage image(qRound(800 * ratio), qRound(200 * ratio), QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
        image.fill(kCanvas);
        QPainter painter(&image);
        // The painter's clip and the rectangle passed to Paint are the same area.
        painter.setClipRect(ToQRect(clip));
        mView.Paint(painter, clip);
        return image;
    }

    /** Screen rectangle of cell i. */
    TRect Cell(int i) const
    {
        // mCells holds rectangles relative to the grid origin. Shifting by the origin gives screen
        // coordinates.
        const TPoint origin = mView.GetGridOrigin();
        return OffsetRect(mView.mCells[static_cast<std::size_t>(i)], origin.x, origin.y);
    }
};

// The tests treat kGreen as the group background's colour and kGray as the colour of the hover
// frame and the drop mark.
const QColor kGreen(0, 200, 0);
const QColor kGray(128, 128, 128);

TEST_F(GroupPainting, BackgroundStaysInsideTheRoundedInnerRectangle)
{
    const QImage image = Render();
    const TRect inner = mView.GetInnerRect();
    int green = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) != kGreen)
                continue;
            ++green;
            // Every green pixel must lie inside the inner rectangle. Counting them also catches a
            // background that was not drawn at all.
            ASSERT_TRUE(PtInRect(inner, {x, y})) << x << "," << y;
        }
    }
    // More than half of the inner area must show the picture.
    EXPECT_GT(green, inner.Width() * inner.Height() / 2);
    // The corners are rounded off: the corner pixels show the white fill, not the picture.
    for (const TPoint& corner :
         {TPoint{inner.Left, inner.Top}, TPoint{inner.Right - 1, inner.Top},
          TPoint{inner.Left, inner.Bottom - 1}, TPoint{inner.Right - 1, inner.Bottom - 1}}) {
        // Each of the four extreme corner pixels of the inner rectangle must not be green.
        EXPECT_NE(image.pixelColor(corner.x, corner.y), kGreen) << corner.x << "," << corner.y;
    }
    // Three pixels in from the top-left corner is already green.
    EXPECT_EQ(image.pixelColor(inner.Left + 3, inner.Top + 3), kGreen);
}

TEST_F(GroupPainting, BackgroundStretchesOverTheInnerRectangleAtEveryPixelRatio)
{
    // Two bands, so that a picture shifted, cut or tiled shows in the pixels.
    QImage bands(4, 2, QImage::Format_RGB32);
    // The top row is red and the bottom row blue. Stretched once, the picture is red in the upper
    // half and blue in the lower. A tiled picture would repeat the bands, and a shifted one would
    // put the wrong colour near an edge.
    for (int x = 0; x < 4; ++x) {
        bands.setPixelColor(x, 0, QColor(200, 0, 0));
        bands.setPixelColor(x, 1, QColor(0, 0, 200));
    }
    // The fixture's background is replaced by the bands for the renders below. bands lives until
    // the test ends.
    mView.mBackground = &bands;
    const TRect inner = mView.GetInnerRect();
    for (const qreal ratio : {1.0, 2.0}) {
        const QImage image = Render({0, 0, 800, 200}, ratio);
        // Maps a logical point to its device pixel, for example (10, 7) to (20, 14) at 2x.
        const auto at = [&](int x, int y) {
            return image.pixelColor(qRound(x * ratio), qRound(y * ratio));
        };
        // Samples are taken near the left, at the middle and near the right, 3 or 4 pixels inside
        // the top and bottom.
        for (int x : {inner.Left + 3, (inner.Left + inner.Right) / 2, inner.Right - 4}) {
            EXPECT_EQ(at(x, inner.Top + 3), QColor(200, 0, 0)) << ratio << "x, " << x;
            EXPECT_EQ(at(x, inner.Bottom - 4), QColor(0, 0, 200)) << ratio << "x, " << x;
        }
        // Outside the inner rectangle no pixel carries the picture's colours.
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // The logical point is found by truncating the device coordinates divided by the
                // ratio.
                if (PtInRect(inner, {int(x / ratio), int(y / ratio)}))
                    continue;
                const QColor c = image.pixelColor(x, y);
                // The margins allow the canvas itself. Its blue exceeds its green by 160 - 90 =
                // 70, under 80, and its red 40 is below green + 20. A red or blue band pixel fails
                // the check.
                ASSERT_FALSE(c.red() > c.green() + 20 || c.blue() > c.green() + 80)
                    << ratio << "x at " << x << "," << y;
            }
        }
    }
}

TEST_F(GroupPainting, IconsAtTheirOffsetsAndCaptionsInTheirColour)
{
    const QImage image = Render();
    // The fixture's default is the Small style.
    const TRect cell = Cell(1);
    // Small style: a 16-pixel icon at (4, 4).
    EXPECT_EQ(image.pixelColor(cell.Left + 4, cell.Top + 4), QColor(Qt::red));
    // The icon covers offsets 4 through 19 in both axes, 16 pixels. Offsets 20 and 3 already show
    // the background.
    EXPECT_EQ(image.pixelColor(cell.Left + 19, cell.Top + 19), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(cell.Left + 20, cell.Top + 4), kGreen);
    EXPECT_EQ(image.pixelColor(cell.Left + 3, cell.Top + 4), kGreen);
    // The caption starts at x + 28, y + 6 and is drawn in dark gray.
    int dark = 0;
    for (int y = cell.Top; y < cell.Bottom; ++y) {
        for (int x = cell.Left; x < cell.Right; ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() < 120 && c.green() < 120 && c.blue() < 120) {
                ++dark;
                EXPECT_GE(x, cell.Left + 28);
                EXPECT_GE(y, cell.Top + 6);
            }
        }
    }
    EXPECT_GT(dark, 10);
}

TEST_F(GroupPainting, HoverHighlightCoversExactlyTheHotCell)
{
    // The hover highlight is put on cell 2.
    mView.mHotIndex = 2;
    const QImage image = Render();
    const TRect cell = Cell(2);
    // The frame is two pixels thick: the top and bottom two rows and the left and right two
    // columns of the whole cell.
    for (int x = cell.Left; x < cell.Right; ++x) {
        for (int y : {cell.Top, cell.Top + 1, cell.Bottom - 2, cell.Bottom - 1})
            ASSERT_EQ(image.pixelColor(x, y), kGray) << x << "," << y;
    }
    for (int y = cell.Top; y < cell.Bottom; ++y) {
        for (int x : {cell.Left, cell.Left + 1, cell.Right - 2, cell.Right - 1})
            ASSERT_EQ(image.pixelColor(x, y), kGray) << x << "," << y;
    }
    // Just inside the gray frame the highlight is white.
    EXPECT_EQ(image.pixelColor(cell.Left + 2, cell.Top + 2), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(cell.Right - 3, cell.Bottom - 3), QColor(Qt::white));
    // Nothing outside it, nor on the other cells.
    EXPECT_EQ(image.pixelColor(cell.Left - 1, cell.Top + 10), kGreen);
    EXPECT_EQ(image.pixelColor(cell.Right, cell.Top + 10), kGreen);
    EXPECT_EQ(image.pixelColor(Cell(1).Left + 1, Cell(1).Top + 1), kGreen);

    // A held button turns the highlight off.
    mView.mIsLeftButtonDown = [] { return true; };
    EXPECT_EQ(Render().pixelColor(cell.Left, cell.Top), kGreen);
}

struct MarkCase
{
    // The drag type given to the manager, the hot and insertion indexes set on the view, and the
    // expected mark: which cell and which edge, or none.
    const char* dataType;
    int hotIndex;
    int insertAfter;
    int markedCell; // -1: no mark
    bool rightEdge;
};

class DropMark : public GroupPainting, public ::testing::WithParamInterface<MarkCase>
{
};

TEST_P(DropMark, IsASixPixelBarAtTheInsertionEdge)
{
    const MarkCase& c = GetParam();
    // SetData receives the address of a local int. Only the data type varies from case to case.
    int dummy = 0;
    mManager.SetData(&dummy);
    mManager.SetDataType(c.dataType);
    // A held button turns off the hover highlight, so any gray pixel here belongs to the drop
    // mark.
    mView.mIsLeftButtonDown = [] { return true; };
    mView.mHotIndex = c.hotIndex;
    mView.mInsertAfter = c.insertAfter;
    const QImage image = Render();
    int gray = 0;
    // Every gray pixel in the image is counted. Together with the check of the total, this means
    // the bar is the only gray thing drawn.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            gray += image.pixelColor(x, y) == kGray ? 1 : 0;
    if (c.markedCell < 0) {
        EXPECT_EQ(gray, 0);
        return;
    }
    const TRect cell = Cell(c.markedCell);
    // The bar is 6 pixels wide and ends at the chosen edge. On a left edge it lies just outside
    // the cell: a cell starting at x 100 gets a bar over 94..100.
    const int edge = c.rightEdge ? cell.Right : cell.Left;
    const TRect bar{edge - 6, cell.Top, edge, cell.Bottom};
    // The total must be exactly 6 times the cell's height: the bar and nothing else.
    EXPECT_EQ(gray, 6 * cell.Height());
    for (int y = bar.Top; y < bar.Bottom; ++y)
        for (int x = bar.Left; x < bar.Right; ++x)
            ASSERT_EQ(image.pixelColor(x, y), kGray) << x << "," << y;
}

// Inserting after 1 with cell 2 hot marks the right of cell 2, and after 0 marks its left. An
// external drag over cell 1 marks its left. Index 4 marks the right of cell 3. A group drag and a
// hot index of -1 give no mark.
INSTANTIATE_TEST_SUITE_P(
    Drags, DropMark,
    ::testing::Values(MarkCase{kDragTypeLinkItem, 2, 1, 2, true},
                      MarkCase{kDragTypeLinkItem, 2, 0, 2, false},
                      MarkCase{kDragTypeExternal, 1, 0, 1, false},
                      MarkCase{kDragTypeExternal, 4, 1, 3, true},    // empty grid area: after last
                      MarkCase{kDragTypeLinkGroup, 2, 1, -1, false}, // a group being moved
                      MarkCase{kDragTypeLinkItem, -1, 1, -1, false}));

struct ElisionCase
{
    bool isTitleVisible; // with IsLarge; false means the Small style
    int textLeft;        // the caption's rectangle, relative to the cell
    int textRight;
};

class CaptionElision : public GroupPainting, public ::testing::WithParamInterface<ElisionCase>
{
};

TEST_P(CaptionElision, CutsALongNameWithinItsRectangle)
{
    const ElisionCase& c = GetParam();
    // Adding a fifth shortcut puts the long name in cell 4.
    mDisk->mGroup.AddLinkAndSave(
        mDisk->MakeShortcut(QStringLiteral("A remarkably long document name for a caption")));
    // One flag chooses both settings, so the two styles are Small without titles and Large with
    // titles.
    mDisk->mGroup.mSettings.IsLarge = c.isTitleVisible;
    mDisk->mGroup.mSettings.IsTitleVisible = c.isTitleVisible;
    // The style changes on the group; Refresh comes before the render so it uses the new settings.
    mView.Refresh();
    const QImage image = Render({0, 0, 800, 200});
    const TRect cell = Cell(4);
    int dark = 0;
    int rightmost = 0;
    for (int y = cell.Top; y < cell.Bottom; ++y) {
        // The scan reaches 10 pixels beyond each side, so text spilling out of the cell is caught.
        for (int x = cell.Left - 10; x < cell.Right + 10; ++x) {
            const QColor colour = image.pixelColor(x, y);
            if (colour.red() < 150 && colour.green() < 150 && colour.blue() < 150) {
                ++dark;
                rightmost = std::max(rightmost, x);
                // Each dark pixel must lie in [textLeft, textRight) of the cell, for example
                // 28..120 in the Small style.
                ASSERT_GE(x, cell.Left + c.textLeft) << x << "," << y;
                ASSERT_LT(x, cell.Left + c.textRight) << x << "," << y;
            }
        }
    }
    EXPECT_GT(dark, 30);
    // The text reaches close to the rectangle's end: cut there, not wrapped or dropped.
    EXPECT_GT(rightmost, cell.Left + c.textRight - 12);
}

INSTANTIATE_TEST_SUITE_P(Styles, CaptionElision,
                         ::testing::Values(ElisionCase{false, 28, 120}, // Small
                                           ElisionCase{true, 8, 62}));  // Large with text

// A name that fits is taken as it is without eliding; the answer is still eliding's, at the
// widths around each name's own, for names with a mnemonic, a line break or none.
TEST_F(GroupPainting, CaptionsAreWhatElidingGivesAtEveryWidth)
{
    const QFontMetrics metrics(mView.mCaptionFont);
    const QString names[] = {QString(),
                             QStringLiteral("a"),
                             QStringLiteral("Terminal"),
                             QStringLiteral("Document 1.pdf"),
                             QStringLiteral("A remarkably long document name"),
                             QStringLiteral("Tom & Jerry"),
                             QStringLiteral("two\nlines"),
                             QStringLiteral("文本编辑器")};
    for (const QString& name : names) {
        // The advance is truncated to an integer. The widths then probe just under, at and just
        // over the name's own width, plus 0 and 500.
        const qreal advance = QFontMetricsF(metrics).horizontalAdvance(name);
        const int near = static_cast<int>(advance);
        for (const int width : {0, near - 1, near, near + 1, near + 2, 500}) {
            // Starts at -1, so a FitCaption that never writes the ink width fails the check below.
            int inkWidth = -1;
            const QString caption = LinkGroupView::FitCaption(name, width, metrics, inkWidth);
            // The width is clamped at zero. For the empty name the advance is 0, so near - 1 is
            // -1, which elidedText receives as 0.
            const QString elided =
                metrics.elidedText(name, Qt::ElideRight, qMax(0, width), Qt::TextShowMnemonic);
            EXPECT_EQ(caption, elided) << name.toStdString() << " in " << width;
            // The ink width reported must equal the integer advance of the elided text.
            EXPECT_EQ(inkWidth, metrics.horizontalAdvance(elided))
                << name.toStdString() << " in " << width;
        }
    }
}

TEST_F(GroupPainting, NothingIsPaintedWhenTheClipOnlyTouchesThePaintRect)
{
    const TRect paint = mView.GetPaintRect();
    // The clip starts at paint.Right, which is exclusive, so it only touches the paint rectangle.
    // The same holds for paint.Bottom below.
    const QImage image = Render({paint.Right, 0, 800, 200});
    // No pixel may change: ChangedArea returns the empty rectangle.
    EXPECT_EQ(ChangedArea(image, kCanvas), TRect{});
    const QImage below = Render({0, paint.Bottom, 800, 200});
    EXPECT_EQ(ChangedArea(below, kCanvas), TRect{});
}

TEST_F(GroupPainting, AtTwiceThePixelRatioIconsComeAtTheDeviceSize)
{
    // The Large style is needed for the 32-pixel icon; Refresh applies it.
    mDisk->mGroup.mSettings.IsLarge = true;
    mView.Refresh();
    const QImage image = Render({0, 0, 800, 200}, 2.0);
    const TRect cell = Cell(0);
    // Large style: the icon at (14, 8). The icon's 64-pixel entry is blue: the image of the
    // device's size was asked for, not the 32-pixel one scaled up.
    EXPECT_EQ(image.pixelColor((cell.Left + 14) * 2, (cell.Top + 8) * 2), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor((cell.Left + 46) * 2 - 1, (cell.Top + 40) * 2 - 1),
              QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor((cell.Left + 46) * 2, (cell.Top + 8) * 2), kGreen);
    EXPECT_EQ(image.pixelColor((cell.Left + 14) * 2 - 1, (cell.Top + 8) * 2), kGreen);
}

// A crowded panel: groups over groups, with opaque, banded and translucent backgrounds, the
// frame and its reflection. What later groups hide is left out of the root's painting.
class CrowdedPanel : public ::testing::Test
{
protected:
    struct Placed
    {
        // The number of links, the position, the grid's columns, the style flags and the
        // background picture.
        int links, x, y, columns;
        bool isLarge, isTitleVisible;
        const QImage* background;
    };

    void SetUp() override
    {
        // Each pixel gets its own colour from its x and y, so any shift or scaling of the bands
        // changes pixels.
        mBands = QImage(3, 7, QImage::Format_RGB32);
        for (int y = 0; y < mBands.height(); ++y) {
            for (int x = 0; x < mBands.width(); ++x)
                mBands.setPixelColor(x, y, QColor(40 * x, 30 * y, 200 - 25 * y));
        }
        // ARGB with alpha 120, so what lies under a group with this background shows through.
        mTranslucent = QImage(4, 4, QImage::Format_ARGB32);
        mTranslucent.fill(QColor(250, 250, 0, 120));
        // The second group lies wholly under the big opaque one painted after it.
        const Placed placed[] = {
            {12, 300, 150, 4, false, false, &mOpaque}, {2, 80, 60, 2, true, false, &mOpaque},
            {40, 20, 20, 10, true, false, &mBands},    {9, 500, 100, 3, true, true, &mTranslucent},
            {30, 150, 120, 5, false, true, &mOpaque},  {6, 560, 260, 2, true, false, &mBands},
        };
        // Each group gets its own RecordingShell and a folder named g0 to g5, so icon requests can
        // be counted per group.
        for (std::size_t i = 0; i < std::size(placed); ++i) {
            const Placed& p = placed[i];
            mShells.push_back(std::make_unique<RecordingShell>());
            mDisks.push_back(std::make_unique<GroupOnDisk>(
                mRoot.path(), QStringLiteral("g%1").arg(i), mShells.back().get(), p.links,
                p.isLarge, p.isTitleVisible, p.columns));
        }
        // The first set of views goes to the root, which owns them. mCulled keeps the raw pointers
        // for the checks.
        for (std::size_t i = 0; i < std::size(placed); ++i) {
            std::unique_ptr<LinkGroupView> view = MakeView(i, placed[i]);
            mCulled.push_back(view.get());
            mRootView.AddChild(std::move(view));
        }
        // The root's rectangle is set after all the children have been added.
        mRootView.SetRect({0, 0, kWidth, kHeight});
        // A second set of views is built over the same disks but never given to the root. These
        // are painted one by one as the reference.
        for (std::size_t i = 0; i < std::size(placed); ++i)
            mPlain.push_back(MakeView(i, placed[i]));
    }

    std::unique_ptr<LinkGroupView> MakeView(std::size_t i, const Placed& p)
    {
        auto view = std::make_unique<LinkGroupView>();
        // Every view, in both sets, is decorated by the one shared decorator, whose reflection is
        // always on.
        view->mOnDecorate = [this](QPainter& canvas, const TRect& inner) {
            mDecorator.DecorateRect(canvas, inner);
        };
        // PlaceView sets the position and background for the given group.
        PlaceView(*view, mDisks[i]->mGroup, p.x, p.y, p.background);
        return view;
    }

    /** Through the root, which leaves out what is covered. */
    QImage RenderCulled(const TRect& clip)
    {
        QImage image(kWidth, kHeight, QImage::Format_RGB32);
        image.fill(kCanvas);
        QPainter painter(&image);
        // The clip also confines the root's painting, so pixels outside it keep kCanvas, as in
        // RenderPlain.
        painter.setClipRect(ToQRect(clip));
        mRootView.Paint(painter, clip);
        return image;
    }

    /** Every group painted whole, in order, over the root's black. */
    QImage RenderPlain(const TRect& clip)
    {
        QImage image(kWidth, kHeight, QImage::Format_RGB32);
        image.fill(kCanvas);
        QPainter painter(&image);
        painter.setClipRect(ToQRect(clip));
        // fillRect obeys the clip, so only the clipped area turns black and the rest keeps
        // kCanvas, matching RenderCulled.
        painter.fillRect(ToQRect(TRect{0, 0, kWidth, kHeight}), Qt::black);
        for (const auto& view : mPlain)
            view->Paint(painter, clip);
        return image;
    }

    static constexpr int kWidth = 800;
    static constexpr int kHeight = 420;
    QTemporaryDir mRoot;
    std::vector<std::unique_ptr<RecordingShell>> mShells;
    std::vector<std::unique_ptr<GroupOnDisk>> mDisks;
    // The reflection is on for every group, so reflections also fall on the groups below.
    FrameDecorator mDecorator{[] { return true; }};
    // The opaque background is a solid 10x50 image in the kGreen colour.
    QImage mOpaque = Testing::SolidImage(10, 50, QColor(0, 200, 0));
    QImage mBands;
    QImage mTranslucent;
    PellavoView mRootView;
    /** The root's group views. */
    std::vector<LinkGroupView*> mCulled;
    std::vector<std::unique_ptr<LinkGroupView>> mPlain;
};

TEST_F(CrowdedPanel, LeavingOutCoveredCellsChangesNoPixel)
{
    // The covered group is truly hidden, frame and all, under the opaque part of the big one.
    const QRegion opaque = mCulled[2]->GetOpaqueRegion();
    ASSERT_FALSE(opaque.isEmpty());
    // Group 1's whole paint rectangle, frame included, must lie inside group 2's opaque region.
    const TRect hidden = mCulled[1]->GetPaintRect();
    EXPECT_TRUE(QRegion(ToQRect(hidden)).subtracted(opaque).isEmpty())
        << hidden.Left << "," << hidden.Top << "," << hidden.Right << "," << hidden.Bottom;
    // Group 3's translucent background must give it no opaque region, so it hides nothing.
    EXPECT_TRUE(mCulled[3]->GetOpaqueRegion().isEmpty()) << "a translucent background";

    // The culled render comes first. The plain views share the same shells, and RenderPlain would
    // add icon requests of its own.
    const QImage culled = RenderCulled({0, 0, kWidth, kHeight});
    EXPECT_TRUE(mShells[1]->mIconRequests.empty()) << "icons of the covered group were fetched";
    // The cells of the first group under the big one are not fetched either.
    EXPECT_LT(mShells[0]->mIconRequests.size(), 12u);
    EXPECT_FALSE(mShells[2]->mIconRequests.empty());

    const QImage plain = RenderPlain({0, 0, kWidth, kHeight});
    int differing = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // Every differing pixel is counted, but only the first five are reported.
            if (culled.pixel(x, y) != plain.pixel(x, y) && ++differing <= 5)
                ADD_FAILURE() << "pixel " << x << "," << y << " differs";
        }
    }
    EXPECT_EQ(differing, 0);

    // A repaint of a part: the same pixels inside it, nothing outside.
    for (const TRect& clip : {TRect{70, 50, 260, 180}, TRect{290, 140, 610, 330}}) {
        const QImage partCulled = RenderCulled(clip);
        const QImage partPlain = RenderPlain(clip);
        EXPECT_EQ(partCulled, partPlain) << clip.Left << "," << clip.Top;
    }
}

} // namespace
} // namespace Pellavo::Views
