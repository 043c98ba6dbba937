// The two windows offscreen, on real data folders in a temporary home: the panel's show
// sequence, its client rectangle, its drop target and stick button; the edge window's close,
// which stores the positions.

#include "app/AppServices.h"
#include "forms/AdItem.h"
#include "forms/PanelDropTarget.h"
#include "forms/TEdgeForm.h"
#include "forms/TMainForm.h"
#include "model/LinkGroupModel.h"
#include "model/LinkItemModel.h"
#include "model/PellavoModel.h"
#include "model/ShellUtilities.h"
#include "os/VistaOrLaterSpecific.h"
#include "platform/system/AppFolders.h"
#include "platform/system/InstanceLock.h"
#include "settings/CultureManager.h"
#include "settings/UserSettings.h"
#include "tests/support/PrivateHome.h"
#include "tests/support/TestFiles.h"
#include "toolkit/ini/IniFile.h"
#include "views/LinkGroupView.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>

namespace Pellavo::Forms {
namespace {

/** A data root with groups whose settings place them apart; each group holds its shortcuts
    to small files. */
class DataFolder
{
public:
    explicit DataFolder(const QString& appFolder) : mRoot(appFolder + QStringLiteral("/Data"))
    {
        QDir().mkpath(mRoot);
        Corvex::Common::IniFile(mRoot + QStringLiteral("/groups.txt"))
            .WriteInteger(QStringLiteral("Group"), QStringLiteral("Count"), 0);
    }

    /** A group at (x, y) with n shortcuts; answers its folder. */
    QString AddGroup(const QString& name, int x, int y, int n)
    {
        Model::PellavoModel model;
        model.Open(mRoot);
        model.LoadGroups();
        Model::LinkGroupModel* group = model.AddGroup(name);
        group->mSettings.X = x;
        group->mSettings.Y = y;
        group->mSettings.Column = 4;
        group->mSettings.IsLarge = true;
        group->mSettings.BackgroundIndex = 1;
        group->mSettings.Save();
        for (int i = 0; i < n; ++i)
            group->AddLinkAndSave(Shortcut(group->mFolder, name + QString::number(i)));
        return group->mFolder;
    }

    QString Shortcut(const QString& folder, const QString& name) const
    {
        const QString target = mRoot + QStringLiteral("/../") + name + QStringLiteral(".txt");
        QFile file(target);
        if (file.open(QIODevice::WriteOnly))
            file.write("x");
        const QString link = folder + QLatin1Char('/') + name + QStringLiteral(".lnk");
        EXPECT_TRUE(Model::CreateShortcutToPath(link, QFileInfo(target).absoluteFilePath()));
        return link;
    }

    QString mRoot;
};

class PanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mHome.isValid());
        mAppFolder = mHome.filePath(QStringLiteral("Pellavo"));
        mData = std::make_unique<DataFolder>(mAppFolder);
        mCulture.Initialize();
        Settings::LoadCultureTexts(mCulture, QStringLiteral("CultureText"));
    }

    std::unique_ptr<TMainForm> ShowPanel(int width, int height)
    {
        auto panel = std::make_unique<TMainForm>(
            PanelContext{mAppFolder, mSettings, mCulture, mAdItems, nullptr, &mOsSpecific});
        panel->resize(width, height);
        panel->show();
        return panel;
    }

    QTemporaryDir mHome;
    QString mAppFolder;
    std::unique_ptr<DataFolder> mData;
    Settings::UserSettings mSettings;
    Settings::CultureManager mCulture;
    std::vector<AdItem> mAdItems;
    // The drop-effect variant the edge window hands to the panel.
    Os::VistaOrLaterSpecific mOsSpecific;
};

TEST_F(PanelTest, ShowsTheGroupsInListOrderAndFillsItsClientArea)
{
    mData->AddGroup(QStringLiteral("a"), 10, 10, 2);
    mData->AddGroup(QStringLiteral("b"), 300, 10, 1);
    mData->AddGroup(QStringLiteral("c"), 10, 300, 0);
    const auto panel = ShowPanel(800, 600);

    const auto& children = panel->RootView().Children();
    ASSERT_EQ(children.size(), 3u);
    const auto& groups = panel->Model().Groups();
    for (std::size_t i = 0; i < children.size(); ++i) {
        const auto* view = dynamic_cast<const Views::LinkGroupView*>(children[i]);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->mGroup, groups[i].get()) << i;
        EXPECT_FALSE(view->mIsBuffered);
    }
    EXPECT_EQ(panel->RootView().mEmptyHint,
              mCulture.GetText(QStringLiteral("MainWindow_AddNewGroupTip")));

    // The sizing border lies around the client area, which the root view covers exactly.
    const QWidget* client = panel->Client();
    EXPECT_EQ(client->geometry(), QRect(4, 4, 792, 592));
    EXPECT_EQ(panel->RootView().GetRect(), (Views::TRect{0, 0, 792, 592}));
    panel->resize(640, 480);
    QCoreApplication::processEvents();
    EXPECT_EQ(panel->RootView().GetRect(), (Views::TRect{0, 0, 632, 472}));
}

// Dragging the sizing border far inward stops at the size below which a stored size counts
// as damaged, from every side.
TEST_F(PanelTest, ItsBorderNeverMakesItSmallerThanAStoredSizeMayBe)
{
    const auto panel = ShowPanel(800, 600);
    const QSize least(Settings::UserSettings::kMinWindowWidth,
                      Settings::UserSettings::kMinWindowHeight);
    const struct
    {
        const char* side;
        QPoint press; // on the border, in window coordinates
        QPoint drag;
    } cases[] = {
        {"right", {798, 300}, {-2000, 0}},
        {"bottom left", {1, 598}, {2000, -2000}},
        {"top", {400, 1}, {0, 2000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.side);
        panel->setGeometry(100, 100, 800, 600);
        const QPoint global = panel->mapToGlobal(c.press);
        QMouseEvent press(QEvent::MouseButtonPress, c.press, global, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(panel.get(), &press);
        QMouseEvent move(QEvent::MouseMove, c.press + c.drag, global + c.drag, Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(panel.get(), &move);
        QMouseEvent release(QEvent::MouseButtonRelease, c.press + c.drag, global + c.drag,
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(panel.get(), &release);
        const QSize size = panel->geometry().size();
        EXPECT_TRUE(size.width() >= least.width() && size.height() >= least.height())
            << size.width() << " x " << size.height();
        EXPECT_TRUE(size.width() == least.width() || size.height() == least.height())
            << "the drag went all the way in";
    }
}

TEST_F(PanelTest, StickButtonReportsItsDownState)
{
    const auto panel = ShowPanel(800, 600);
    std::vector<bool> reported;
    panel->mOnChangeStick = [&](bool stick) { reported.push_back(stick); };
    auto* stick = panel->findChildren<QToolButton*>().at(0);
    ASSERT_TRUE(stick->isCheckable());
    stick->click();
    stick->click();
    EXPECT_EQ(reported, (std::vector<bool>{true, false}));
}

struct DropCase
{
    const char* name;
    bool onGroup;   // over the group's first cell, or over the background
    bool leftHalf;  // the cell's left half inserts before it
    int expectedAt; // where the new shortcut lands; -1: nothing added
};

class PanelDropTest : public PanelTest, public ::testing::WithParamInterface<DropCase>
{
};

TEST_P(PanelDropTest, AFileDroppedFromOutsideBecomesAShortcutAtTheDropPosition)
{
    const DropCase& c = GetParam();
    const QString folder = mData->AddGroup(QStringLiteral("g"), 20, 20, 2);
    const auto panel = ShowPanel(800, 600);
    auto* view = dynamic_cast<Views::LinkGroupView*>(panel->RootView().Children().at(0));
    ASSERT_NE(view, nullptr);

    const QString dropped = mHome.filePath(QStringLiteral("Dropped.txt"));
    QFile file(dropped);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(dropped)});

    const Views::TPoint origin = view->GetGridOrigin();
    const Views::TRect cell = view->mCells.at(0);
    const Views::TPoint point =
        c.onGroup ? Views::TPoint{origin.x + cell.Left + (c.leftHalf ? 2 : cell.Width() - 2),
                                  origin.y + cell.Top + cell.Height() / 2}
                  : Views::TPoint{700, 550};
    PanelDropTarget& target = panel->DropTarget();
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    EXPECT_EQ(target.DragEnter(&data, offered, Qt::CopyAction), Qt::LinkAction);
    EXPECT_TRUE(target.IsActive());
    target.DragOver(point, offered, Qt::CopyAction);
    EXPECT_EQ(target.Drop(&data, point, offered, Qt::CopyAction), Qt::LinkAction);
    EXPECT_FALSE(target.IsActive());

    Model::LinkGroupModel& group = *panel->Model().Groups().at(0);
    if (c.expectedAt < 0) {
        EXPECT_EQ(group.Count(), 2);
        return;
    }
    ASSERT_EQ(group.Count(), 3);
    const QString added = group.Item(c.expectedAt)->mPath;
    EXPECT_EQ(QFileInfo(added).dir().absolutePath(), QDir(folder).absolutePath());
    EXPECT_EQ(group.Item(c.expectedAt)->GetTargetPath(), dropped);
    // The list on disk holds it at the same place.
    EXPECT_EQ(Corvex::Common::IniFile(folder + QStringLiteral("/config.txt"))
                  .ReadString(QStringLiteral("Link"), QString::number(c.expectedAt), {}),
              QFileInfo(added).fileName());
}

INSTANTIATE_TEST_SUITE_P(Cases, PanelDropTest,
                         ::testing::Values(DropCase{"BeforeTheFirst", true, true, 0},
                                           DropCase{"AfterTheFirst", true, false, 1},
                                           DropCase{"OnTheBackground", false, false, -1}),
                         [](const ::testing::TestParamInfo<DropCase>& info) {
                             return info.param.name;
                         });

// Data with no file in it makes no shortcut: the drag and the drop are refused and the group
// on disk stays as it was, byte for byte.
TEST_F(PanelTest, ADropWithNoFileIsRefusedAndChangesNothing)
{
    const QString folder = mData->AddGroup(QStringLiteral("g"), 20, 20, 2);
    const auto panel = ShowPanel(800, 600);
    auto* view = dynamic_cast<Views::LinkGroupView*>(panel->RootView().Children().at(0));
    ASSERT_NE(view, nullptr);
    const Views::TPoint origin = view->GetGridOrigin();
    const Views::TPoint point{origin.x + 2, origin.y + 2};
    const QMap<QString, QByteArray> before = Testing::Snapshot(folder);
    ASSERT_TRUE(before.contains(QStringLiteral("config.txt")));

    const struct
    {
        const char* name;
        std::function<void(QMimeData&)> fill;
    } cases[] = {
        {"text", [](QMimeData& data) { data.setText(QStringLiteral("/tmp/some file.txt")); }},
        {"html", [](QMimeData& data) { data.setHtml(QStringLiteral("<b>bold</b>")); }},
        {"an empty file list", [](QMimeData& data) { data.setUrls({}); }},
    };
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    PanelDropTarget& target = panel->DropTarget();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QMimeData data;
        c.fill(data);
        EXPECT_EQ(target.DragEnter(&data, offered, Qt::CopyAction), Qt::IgnoreAction);
        EXPECT_EQ(target.DragOver(point, offered, Qt::CopyAction), Qt::IgnoreAction);
        EXPECT_EQ(target.Drop(&data, point, offered, Qt::CopyAction), Qt::IgnoreAction);
        EXPECT_FALSE(target.IsActive());
        EXPECT_EQ(panel->Model().Groups().at(0)->Count(), 2);
        EXPECT_EQ(Testing::Snapshot(folder), before);
    }
}

// A drop here makes a shortcut: the answer is link where the source offers it, else copy, and
// never move, which would have the source delete its file.
TEST_F(PanelTest, AFileDragIsAnsweredLinkWhereOfferedElseCopyNeverMove)
{
    const auto panel = ShowPanel(800, 600);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(mHome.filePath(QStringLiteral("Dropped.txt")))});
    const struct
    {
        Qt::DropActions offered;
        Qt::DropAction proposed;
        Qt::DropAction answered;
    } cases[] = {
        {Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::MoveAction, Qt::LinkAction},
        {Qt::CopyAction | Qt::MoveAction, Qt::MoveAction, Qt::CopyAction},
        {Qt::CopyAction, Qt::CopyAction, Qt::CopyAction},
        {Qt::MoveAction, Qt::MoveAction, Qt::IgnoreAction},
    };
    PanelDropTarget& target = panel->DropTarget();
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.offered));
        EXPECT_EQ(target.DragEnter(&data, c.offered, c.proposed), c.answered);
        EXPECT_EQ(target.DragOver({700, 550}, c.offered, c.proposed), c.answered);
        target.DragLeave();
    }
}

// Closing stores the button's left edge with y = 500 and the panel's bounds, wherever the
// slide has left the panel.
TEST(EdgeWindowTest, ClosingStoresThePositions)
{
    const Testing::PrivateHome home;
    ASSERT_TRUE(home.IsValid());
    const QString settings = home.FilePath(QStringLiteral("Documents/Pellavo/Settings.ini"));
    {
        const App::AppServices services(Platform::ApplicationFolder(),
                                        Platform::InstanceLock::LoginKey());
        TEdgeForm edge(services.Edge());
        edge.show();
        ASSERT_NE(edge.MainForm(), nullptr);
        EXPECT_EQ(edge.geometry(), QRect(300, 5 - 77, 100, 77));
        // The first ticks slide the panel up out of view.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return edge.Slide().mState == SlideAnimationManager::Hidden; }, 5000));
        EXPECT_EQ(edge.MainForm()->geometry().top(), -10 - 600);
        edge.move(123, edge.y());
        edge.MainForm()->resize(700, 500);
        edge.close();
    }
    Corvex::Common::IniFile ini(settings);
    EXPECT_EQ(
        ini.ReadInteger(QStringLiteral("StartButtonForm"), QStringLiteral("StartButtonPos"), 0),
        123 * 100000 + 500);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("MainForm"), QStringLiteral("WindowSize"), 0),
              700 * 100000 + 500);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("MainForm"), QStringLiteral("WindowPosY"), 0), -610);
}

// Places stored for a larger screen than this one (1920 x 1080): the windows show fitted into
// it, and closing stores the places the user left, not the fitted ones. A drag of the button
// and a resize of the panel are the user's new places.
TEST(EdgeWindowTest, ClosingStoresTheUsersPlacesNotTheFittedOnes)
{
    const Testing::PrivateHome home;
    ASSERT_TRUE(home.IsValid());
    const QString folder = home.FilePath(QStringLiteral("Documents/Pellavo"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString settings = folder + QStringLiteral("/Settings.ini");
    Corvex::Common::IniFile ini(settings);
    const QString button = QStringLiteral("StartButtonForm");
    const QString panel = QStringLiteral("MainForm");
    ini.WriteInteger(button, QStringLiteral("StartButtonPos"), 2500 * 100000 + 500);
    ini.WriteInteger(panel, QStringLiteral("WindowPos"), 100 * 100000 + 5);
    ini.WriteInteger(panel, QStringLiteral("WindowSize"), 2000 * 100000 + 1200);

    struct Run
    {
        const char* name;
        std::function<void(TEdgeForm&)> change;
        int buttonX;
        QSize panelSize;
    };
    const Run runs[] = {
        {"untouched", [](TEdgeForm&) {}, 2500, {2000, 1200}},
        {"dragged and resized",
         [](TEdgeForm& edge) {
             edge.move(1700, edge.y());
             edge.MainForm()->resize(1500, 900);
         },
         1700,
         {1500, 900}},
    };
    for (const Run& run : runs) {
        SCOPED_TRACE(run.name);
        {
            const App::AppServices services(Platform::ApplicationFolder(),
                                            Platform::InstanceLock::LoginKey());
            TEdgeForm edge(services.Edge());
            edge.show();
            ASSERT_NE(edge.MainForm(), nullptr);
            EXPECT_EQ(edge.geometry(), QRect(1920 - 100, 5 - 77, 100, 77));
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return edge.Slide().mState == SlideAnimationManager::Hidden; }, 5000));
            EXPECT_EQ(edge.MainForm()->geometry(), QRect(0, -10 - 1075, 1920, 1075));
            run.change(edge);
            edge.close();
        }
        EXPECT_EQ(ini.ReadInteger(button, QStringLiteral("StartButtonPos"), 0),
                  run.buttonX * 100000 + 500);
        EXPECT_EQ(ini.ReadInteger(panel, QStringLiteral("WindowSize"), 0),
                  run.panelSize.width() * 100000 + run.panelSize.height());
    }
    // The user never moved the panel's left edge: the stored one stays. Its top is where the
    // slide left it.
    EXPECT_EQ(ini.ReadInteger(panel, QStringLiteral("WindowPosX"), 0), 100);
    EXPECT_EQ(ini.ReadInteger(panel, QStringLiteral("WindowPosY"), 0), -10 - 1075);
}

// A start asked to show its panel (pellavo --show with nobody running): the panel lands below
// the button and stays, also where the last close stored it above the screen; then a hide
// from outside hides a pinned panel, and a toggle shows it again.
TEST(EdgeWindowTest, RequestsFromOutsideShowAndHideThePanelFromAStartOn)
{
    const Testing::PrivateHome home;
    ASSERT_TRUE(home.IsValid());
    constexpr int kShownTop = 5;
    constexpr int kHiddenTop = -10 - 600;
    {
        // The first run ends hidden: its close stores the panel above the screen.
        const App::AppServices services(Platform::ApplicationFolder(),
                                        Platform::InstanceLock::LoginKey());
        TEdgeForm edge(services.Edge());
        edge.show();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return edge.Slide().mState == SlideAnimationManager::Hidden; }, 5000));
        edge.close();
    }
    const App::AppServices services(Platform::ApplicationFolder(),
                                    Platform::InstanceLock::LoginKey());
    TEdgeForm edge(services.Edge());
    edge.show();
    edge.OnRemoteRequest(Platform::RemoteRequest::Show);
    const auto panelTop = [&edge] { return edge.MainForm()->geometry().top(); };
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return edge.Slide().mState == SlideAnimationManager::Shown && panelTop() == kShownTop;
        },
        5000))
        << panelTop();
    // Longer than the whole hide would take: nothing slides it away.
    QTest::qWait(200);
    EXPECT_EQ(panelTop(), kShownTop);
    EXPECT_EQ(edge.Slide().mState, SlideAnimationManager::Shown);

    edge.ChangeStick(true);
    edge.OnRemoteRequest(Platform::RemoteRequest::Hide);
    EXPECT_TRUE(QTest::qWaitFor([&] { return panelTop() == kHiddenTop; }, 5000)) << panelTop();
    edge.OnRemoteRequest(Platform::RemoteRequest::Toggle);
    EXPECT_TRUE(QTest::qWaitFor([&] { return panelTop() == kShownTop; }, 5000)) << panelTop();
    edge.close();
}

} // namespace
} // namespace Pellavo::Forms
