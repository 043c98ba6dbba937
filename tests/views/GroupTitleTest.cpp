// A group's name and an empty group's hint, painted offscreen: where the name stands and
// that nothing else moves for it, that it reads on every background at every pixel ratio,
// the hint until the first shortcut comes, and type-to-find on the name.

#include "model/LinkGroupModel.h"
#include "model/LinkMatcher.h"
#include "tests/views/ViewTestSupport.h"
#include "views/LinkGroupView.h"
#include "views/PanelFinder.h"
#include "views/PanelPictures.h"
#include "views/PellavoView.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Pellavo::Views {
namespace {

using Testing::GroupOnDisk;
using Testing::PlaceView;

// Every render starts from this colour, so any pixel the view leaves untouched keeps it and
// compares equal across renders.
const QColor kTitleCanvas(30, 30, 30);

class GroupTitlePainting : public Testing::PaintedGroup
{
protected:
    // The image holds 800x240 logical pixels at any ratio: its device size is scaled by ratio and
    // the ratio is set on it, so ratio 1.5 gives 1200x360 device pixels addressed with the same
    // logical coordinates.
    QImage Render(LinkGroupView& view, qreal ratio = 1.0)
    {
        QImage image(QSize(800, 240) * ratio, QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
        image.fill(kTitleCanvas);
        QPainter painter(&image);
        view.Paint(painter, {0, 0, 800, 240});
        return image;
    }

    // Changes the model's title and then notifies the view with only the Title change, so the next
    // render uses the new text.
    void Name(LinkGroupView& view, const QString& title)
    {
        view.mGroup->SetTitle(title);
        view.ApplySettings(Model::SettingsChange::Title);
    }

    /** Differing pixels inside r (in, true) or outside it (false), in logical pixels. */
    static int Differences(const QImage& a, const QImage& b, const TRect& r, bool in)
    {
        // Each device pixel is mapped to logical coordinates by dividing by the ratio and
        // truncating, so at ratio 2 device pixels (20, 40) and (21, 41) are both judged against
        // logical (10, 20). Image b is read at a's device coordinates.
        const qreal ratio = a.devicePixelRatio();
        int count = 0;
        for (int y = 0; y < a.height(); ++y) {
            for (int x = 0; x < a.width(); ++x) {
                const bool inside = PtInRect(r, {static_cast<int>(x / ratio),
                                                 static_cast<int>(y / ratio)});
                if (inside == in && a.pixel(x, y) != b.pixel(x, y))
                    ++count;
            }
        }
        return count;
    }
};

// The name must change more than 20 pixels inside the title text rect and none outside it, the
// cell rectangles must stay where they were, and clearing the name must restore the unnamed render
// exactly.
TEST_F(GroupTitlePainting, ANameChangesOnlyItsStripAndRemovingItGivesThePixelsBack)
{
    const QImage unnamed = Render(mView);
    const TRect text = mView.GetTitleTextRect();
    EXPECT_LE(text.Bottom, mView.GetCellRect(0).Top) << "the name lies above the first row";
    EXPECT_GE(text.Top, mView.GetTitleStripRect().Top);
    EXPECT_LE(text.Bottom, mView.GetTitleStripRect().Bottom) << "inside the 30-pixel strip";
    const std::vector<TRect> cellsBefore = {mView.GetCellRect(0), mView.GetCellRect(3)};

    // Six repetitions make the text far wider than the strip, so it has to be elided; the CJK and
    // emoji title checks that other scripts also stay inside the text rect.
    const QString tooLong = QStringLiteral("A name far too long for the strip ").repeated(6);
    for (const QString& title : {QStringLiteral("Work"), QStringLiteral("工作 🎮"), tooLong}) {
        SCOPED_TRACE(title.toStdString());
        Name(mView, title);
        const QImage named = Render(mView);
        EXPECT_GT(Differences(unnamed, named, text, true), 20) << "the name is not drawn";
        EXPECT_EQ(Differences(unnamed, named, text, false), 0) << "something else moved";
        EXPECT_EQ(mView.GetCellRect(0), cellsBefore[0]);
        EXPECT_EQ(mView.GetCellRect(3), cellsBefore[1]);
    }
    // The long name was the last one set, so the drawn title must end with U+2026, the ellipsis
    // character.
    EXPECT_TRUE(mView.DrawnTitle().endsWith(QChar(0x2026))) << "a long name is elided";
    Name(mView, QString());
    EXPECT_EQ(Render(mView), unnamed);
}

// Tried for every background picture at ratios 1, 1.5 and 2, so a title colour chosen for one
// picture or one scale cannot pass by chance.
TEST_F(GroupTitlePainting, TheNameStandsOutOnEveryBackgroundAtEveryPixelRatio)
{
    const PanelPictures pictures;
    ASSERT_TRUE(pictures.IsComplete());
    mView.mPictures = &pictures;
    // A row of wide capitals makes the first 40 logical pixels of the text rect cross glyph
    // strokes.
    Name(mView, QStringLiteral("WWWWWWWW"));
    const TRect text = mView.GetTitleTextRect();
    for (int index = 0; index < PanelPictures::kBackgroundCount; ++index) {
        for (const qreal ratio : {1.0, 1.5, 2.0}) {
            SCOPED_TRACE(PanelPictures::BackgroundName(index).toStdString() + " at " +
                         std::to_string(ratio));
            mView.mGroup->SetBackground(index);
            mView.ApplySettings(Model::SettingsChange::Background);
            const QImage image = Render(mView, ratio);
            // The strongest lightness step between the name's ink and the picture beside it.
            const auto lightness = [&](int x, int y) {
                // Reads a logical point by scaling it to device pixels; at ratio 1.5, logical (10,
                // 20) reads device pixel (15, 30).
                return image.pixelColor(QPoint(x, y) * ratio).lightness();
            };
            // Measured on the middle row of the text rect. The reference lightness is taken two
            // pixels inside the rect's right edge, and the largest difference from it over the
            // first 40 pixels must exceed 120 on the 0 to 255 lightness scale.
            const int y = (text.Top + text.Bottom) / 2;
            const int beside = lightness(text.Right - 2, y);
            int contrast = 0;
            for (int x = text.Left; x < text.Left + 40; ++x)
                contrast = std::max(contrast, std::abs(lightness(x, y) - beside));
            EXPECT_GT(contrast, 120);
        }
    }
}

TEST_F(GroupTitlePainting, AnEmptyGroupShowsTheHintUntilItsFirstShortcut)
{
    // A separate group with no shortcuts, so the hint can be shown; the fixture's own view is left
    // as it is.
    GroupOnDisk empty(mRoot.path(), "empty", &mShell, 0);
    LinkGroupView view;
    view.mOnDecorate = mView.mOnDecorate;
    PlaceView(view, empty.mGroup, 20, 20, &mBackground);
    const QImage silent = Render(view);
    const QString hint = QStringLiteral("Drag files or applications here");
    // The view keeps only a pointer to the hint, so the string has to outlive every render that
    // uses it.
    view.mEmptyHint = &hint;
    const QImage hinted = Render(view);
    const TRect inner = view.GetInnerRect();
    EXPECT_GT(Differences(silent, hinted, inner, true), 100) << "no hint";
    EXPECT_EQ(Differences(silent, hinted, inner, false), 0);
    // Muted: its darkest ink lighter than the captions' dark gray.
    int darkest = 255;
    // Only pixels the hint changed are scanned; the lowest lightness among them must stay above
    // 60, keeping even the hint's darkest ink muted.
    for (int y = inner.Top; y < inner.Bottom; ++y) {
        for (int x = inner.Left; x < inner.Right; ++x) {
            if (hinted.pixel(x, y) != silent.pixel(x, y))
                darkest = std::min(darkest, hinted.pixelColor(x, y).lightness());
        }
    }
    EXPECT_GT(darkest, 60);

    // The shortcut is made in the group's folder and then moved outside it, so AddDroppedLink is
    // given a file that does not already belong to the group.
    const QString source = empty.MakeShortcut(QStringLiteral("Dropped"));
    const QString outside = mRoot.filePath("Dropped.lnk");
    ASSERT_TRUE(QFile::rename(source, outside));
    ASSERT_TRUE(view.AddDroppedLink(outside, {inner.Left + 30, inner.Top + 30}));
    ASSERT_EQ(view.GetLinkCount(), 1);
    const QImage dropped = Render(view);
    const TRect middle{inner.Left + 80, inner.Top + 20, inner.Right - 40, inner.Bottom - 10};
    EXPECT_EQ(Differences(hinted, dropped, middle, true) > 0, true);
    // Removing the hint pointer must leave the render unchanged, which shows that once the group
    // holds a shortcut the hint was no longer being drawn.
    view.mEmptyHint = nullptr;
    EXPECT_EQ(Render(view), dropped) << "the hint is gone once the group holds a shortcut";
}

class GroupNameFinding : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A (3 shortcuts) right of B (4 shortcuts): in reading order B, then A.
        for (const auto& [links, x] : {std::pair{4, 20}, std::pair{3, 400}}) {
            mDisks.push_back(std::make_unique<GroupOnDisk>(
                mRoot.path(), QStringLiteral("g%1").arg(mDisks.size()), &mShell, links));
            auto view = std::make_unique<LinkGroupView>();
            PlaceView(*view, mDisks.back()->mGroup, x, 20);
            mViews.push_back(view.get());
            mRootView.AddChild(std::move(view));
        }
    }
    LinkGroupView* B() const { return mViews[0]; }
    LinkGroupView* A() const { return mViews[1]; }

    // Sets the query and lists the matches in the finder's order as group letter plus shortcut
    // index, for example "B2 A2 B0".
    std::string Lit(const char* query)
    {
        mFinder.SetQuery(QString::fromUtf8(query));
        std::string lit;
        for (const PanelFinder::Target& t : mFinder.Matches())
            lit += (lit.empty() ? "" : " ") + std::string(t.view == A() ? "A" : "B") +
                   std::to_string(t.index);
        return lit;
    }

    QTemporaryDir mRoot;
    Testing::RecordingShell mShell;
    std::vector<std::unique_ptr<GroupOnDisk>> mDisks;
    std::vector<LinkGroupView*> mViews;
    PellavoView mRootView;
    // Declared after mRootView, so it is built from an already constructed root view and destroyed
    // before it.
    PanelFinder mFinder{mRootView};
};

TEST_F(GroupNameFinding, AGroupsNameLightsItsShortcutsAfterThoseFoundByTheirOwnName)
{
    // The title holds a word matching shortcut Item2 and a word with an umlaut; the "unterlagen"
    // case below expects the lowercase, unaccented query to match it.
    B()->mGroup->SetTitle(QStringLiteral("Item2 Ünterlagen"));
    B()->ApplySettings(Model::SettingsChange::Title);
    const struct
    {
        const char* query;
        const char* lit;
    } cases[] = {
        {"unterlagen", "B0 B1 B2 B3"},
        // A2 and B2 by their own names first, in reading order, then the rest of B.
        {"item2", "B2 A2 B0 B1 B3"},
        // The words may come from the name and the shortcut's own texts together.
        {"unterlagen item0", "B0"},
        {"item1", "B1 A1"},
        {"nothing", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Lit(c.query), c.lit) << c.query;
    // With "item2" the launch target is B2, a match by the shortcut's own name, even though all of
    // B's shortcuts also match by the group name.
    Lit("item2");
    EXPECT_EQ(mFinder.LaunchTarget().view, B());
    EXPECT_EQ(mFinder.LaunchTarget().index, 2) << "a shortcut's own name wins the selection";

    // Renamed with a query standing: the answers follow the new name.
    B()->mGroup->SetTitle(QString());
    B()->ApplySettings(Model::SettingsChange::Title);
    mFinder.SetQuery(QString());
    EXPECT_EQ(Lit("unterlagen"), "");
    EXPECT_EQ(Lit("item2"), "B2 A2");
}

} // namespace
} // namespace Pellavo::Views
