// Outside changes of the data folder on the open panel, offscreen: what another program
// copies, rewrites or removes shows without a restart, a burst once, what the panel wrote
// itself never, and nothing while a menu is open or a press is held.

#include "forms/AdItem.h"
#include "forms/ModelPreload.h"
#include "forms/PanelCommands.h"
#include "forms/PanelDropTarget.h"
#include "forms/PanelKeyboard.h"
#include "forms/PanelMenus.h"
#include "forms/PanelReloader.h"
#include "forms/TMainForm.h"
#include "model/LinkGroupModel.h"
#include "model/LinkItemModel.h"
#include "model/PellavoModel.h"
#include "model/ShellUtilities.h"
#include "settings/CultureManager.h"
#include "settings/UserSettings.h"
#include "tests/forms/PanelTestForm.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RecordingShell.h"
#include "tests/support/TestFiles.h"
#include "views/LinkGroupView.h"
#include "views/PanelFinder.h"
#include "views/PanelPictures.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace Pellavo::Forms {
namespace {

using Pellavo::Testing::LogCapture;
using Pellavo::Testing::RecordingShell;
using Pellavo::Testing::ReplaceAll;
using Pellavo::Testing::WriteAll;

/** Runs the event loop for a while: long enough for a burst to be applied. */
void Settle(int milliseconds = 3 * PanelReloader::kBurstMilliseconds)
{
    // The default waits three burst periods, so a burst started just before the call has time to
    // be gathered and applied.
    QTest::qWait(milliseconds);
}

class PanelReloadTest : public testing::Test
{
protected:
    // The data is built before the form exists: the model opens Root, loads the groups, and saves
    // three shortcuts into the first group. The model is gone at the closing brace, so the panel
    // reads everything from disk.
    void SetUp() override
    {
        {
            Model::PellavoModel model;
            model.Open(Root());
            model.LoadGroups();
            Model::LinkGroupModel* first = model.Groups()[0].get();
            mFolder = first->mFolder;
            int i = 0;
            // i++ names the files Item0.lnk to Item2.lnk for Alpha, Beta and Gamma; later tests
            // remove and reorder these files by name.
            for (const char* name : {"Alpha", "Beta", "Gamma"})
                first->AddLinkAndSave(MakeShortcut(QStringLiteral("Item%1.lnk").arg(i++), name));
        }
        mForm = Testing::ShowEnglishPanel(AppFolder(), mSettings, mCulture, mAdItems, &mShell,
                                          {1284, 762});
        ASSERT_NE(mForm->Reloader(), nullptr);
        ASSERT_EQ(First()->GetLinkCount(), 3);
        // The panel's own first writes (none are expected) are done with.
        Settle();
        // Recorded after the settle, so Reloads() counts only reloads a test causes.
        mReloadsAtStart = Reloader().ReloadCount();
    }

    void TearDown() override
    {
        // Hides all three popup menus so a menu a test opened does not stay open past it.
        for (QMenu* menu : {Menus().mPopupMenuLinkItem, Menus().mPopupMenuLinkGroup,
                            Menus().mPopupMenuPellavoView})
            menu->hide();
    }

    QString AppFolder() const { return mDir.filePath("Pellavo"); }
    QString Root() const { return AppFolder() + "/Data"; }

    /** A shortcut file in the first group's folder to a target of that name. */
    QString MakeShortcut(const QString& file, const QString& target, QString folder = {}) const
    {
        // Each shortcut gets a real target file under targets/; mkpath creates that folder on the
        // first call.
        const QString targetPath = mDir.filePath("targets/" + target + ".txt");
        QDir().mkpath(QFileInfo(targetPath).absolutePath());
        WriteAll(targetPath, "target");
        // An empty folder means the first group's folder.
        const QString link = (folder.isEmpty() ? mFolder : folder) + "/" + file;
        EXPECT_TRUE(Model::CreateShortcutToPath(link, targetPath));
        return link;
    }

    std::vector<Views::LinkGroupView*> Views() const
    {
        std::vector<Views::LinkGroupView*> views;
        // static_cast assumes every child of the root view is a group view.
        for (Views::IElementView* child : mForm->RootView().Children())
            views.push_back(static_cast<Views::LinkGroupView*>(child));
        return views;
    }
    Views::LinkGroupView* First() const { return Views().front(); }
    PanelReloader& Reloader() const { return *mForm->Reloader(); }
    PanelMenus& Menus() const { return mForm->Menus(); }
    int Reloads() const { return Reloader().ReloadCount() - mReloadsAtStart; }

    QTemporaryDir mDir;
    RecordingShell mShell;
    Settings::UserSettings mSettings;
    Settings::CultureManager mCulture;
    std::vector<AdItem> mAdItems;
    std::unique_ptr<TMainForm> mForm;
    QString mFolder;
    int mReloadsAtStart = 0;
};

// Copying an existing shortcut in must add a fourth link within a second. The copy lands last at
// index 3, takes one reload, and writes a log line naming the group's folder.
TEST_F(PanelReloadTest, ShortcutCopiedInShowsWithinASecondAndIsLogged)
{
    const LogCapture log;
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(QFile::copy(mFolder + "/Item0.lnk", mFolder + "/Copied.lnk"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return First()->GetLinkCount() == 4; }, 1000));
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_EQ(First()->mGroup->Item(3)->mPath, mFolder + "/Copied.lnk");
    EXPECT_EQ(Reloads(), 1);
    const std::string line = "Reloaded group " + QFileInfo(mFolder).fileName().toStdString() +
                             " after an outside change";
    EXPECT_NE(log.Text().find(line), std::string::npos) << log.Text();
}

TEST_F(PanelReloadTest, ANameWrittenElsewhereIsShownAndLoggedAndTheOwnRenameIsNoReload)
{
    const LogCapture log;
    const QString path = First()->mGroup->mSettings.FilePath;
    QByteArray settings = Testing::ReadAll(path);
    // Appends a [Title] section to the group's settings file, as another program would write it.
    ReplaceAll(path, settings + "[Title]\nText=Arbeit 工作\n");
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return First()->mGroup->Title() == QStringLiteral("Arbeit 工作"); }, 1000));
    // Drawn: the name is elided for the strip only when the strip is painted.
    EXPECT_TRUE(QTest::qWaitFor(
        [this] { return First()->DrawnTitle() == QStringLiteral("Arbeit 工作"); }, 1000));
    EXPECT_EQ(Reloads(), 1);
    const std::string line = "Reloaded group " + QFileInfo(mFolder).fileName().toStdString() +
                             " \"Arbeit ";
    EXPECT_NE(log.Text().find(line), std::string::npos) << log.Text();

    // SetTitle saves the settings file; after the settle, the reload count must still be 1, so
    // that write is not taken as an outside change.
    First()->mGroup->SetTitle(QStringLiteral("Mine"));
    Settle();
    EXPECT_EQ(Reloads(), 1) << "the panel's own save came back as a change";
    EXPECT_EQ(First()->DrawnTitle(), QStringLiteral("Mine")) << "the rename was not shown";
}

TEST_F(PanelReloadTest, BurstOfChangesIsAppliedOnce)
{
    const int bursts = Reloader().AppliedBursts();
    // Five copies and a settings rewrite, all made before the event loop runs, form one burst: 3 +
    // 5 = 8 links, one reload, and the new X and background index arrive together.
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(
            QFile::copy(mFolder + "/Item0.lnk", mFolder + QStringLiteral("/New%1.lnk").arg(i)));
    ReplaceAll(First()->mGroup->mSettings.FilePath,
               "[Rect]\nX=300\nY=200\n[Background]\nIndex=1\n");
    ASSERT_TRUE(QTest::qWaitFor([this] { return First()->GetLinkCount() == 8; }, 1000));
    Settle();
    // The list the reload wrote, naming the new files, comes back as one more burst, which
    // reloads nothing.
    EXPECT_LE(Reloader().AppliedBursts() - bursts, 2);
    EXPECT_EQ(Reloads(), 1);
    EXPECT_EQ(First()->GetRect().Left, 300) << "the settings came with the same burst";
    EXPECT_EQ(First()->mBackground, &mForm->Pictures().GroupBackground(1));
}

TEST_F(PanelReloadTest, OwnSavesCauseNoReload)
{
    Views::LinkGroupView* view = First();
    // Every kind of write the panel makes: list, flags, settings, a new group, a deletion.
    view->mGroup->MoveLink(0, 3);
    view->Refresh();
    view->mGroup->Item(0)->mIsShowingToolTip = false;
    view->mGroup->SaveConfig();
    view->mGroup->mSettings.X = 321;
    view->mGroup->mSettings.Save();
    mForm->Commands().mBtnAddClick();
    mForm->OnLinkItemContextMenu(view, 1, {view->GetRect().Left, view->GetRect().Top});
    // The menu is hidden before the delete fires; an open menu holds reloads back (see the wait
    // tests), and a held reload would make the zero count below meaningless.
    Menus().mPopupMenuLinkItem->hide();
    Menus().mMenuItemDeleteLinkItem->trigger();
    // Three links minus the deleted one.
    ASSERT_EQ(view->GetLinkCount(), 2);
    const std::size_t groups = Views().size();
    Settle();
    EXPECT_EQ(Reloads(), 0);
    EXPECT_EQ(Views().size(), groups);
    EXPECT_EQ(First()->GetLinkCount(), 2);
}

TEST_F(PanelReloadTest, GroupsASaveTookInGetTheirViewsOnceAndOnlyThen)
{
    const std::vector<Views::LinkGroupView*> before = Views();
    const QString dropped = before[1]->mGroup->mFolder;
    Model::PellavoModel& model = mForm->Model();
    // Another machine deleted the second group (its folder went) and added one of its own;
    // before any reload here, the user adds a group, which saves the list.
    ASSERT_TRUE(QDir(dropped).removeRecursively());
    // The name of the folder the other machine made; it is listed first in the new list.
    const QString theirs = "30000101000000000";
    ASSERT_TRUE(QDir().mkpath(Root() + "/" + theirs));
    QByteArray list = "[Group]\nCount=6\n0=" + theirs.toUtf8() + "\n";
    // The list keeps Count=6: key 0 names their group, keys 1 to 5 name old groups 0, 2, 3, 4 and
    // 5 (i == 0 is written as key 1), and the dropped group 1 is left out.
    for (int i : {0, 2, 3, 4, 5})
        list +=
            QByteArray::number(i == 0 ? 1 : i) + "=" +
            QFileInfo(before[static_cast<std::size_t>(i)]->mGroup->mFolder).fileName().toUtf8() +
            "\n";
    ReplaceAll(Root() + "/groups.txt", list);
    mForm->Commands().mBtnAddClick();
    // Right after the add, the model and the views both count seven; the dropped group keeps its
    // view and its group, now with no links, until the burst is applied.
    ASSERT_EQ(model.Groups().size(), 7U);
    EXPECT_EQ(Views().size(), 7U) << "the left group's view waits for the burst";
    EXPECT_EQ(before[1]->mGroup->Count(), 0) << "its group is still alive";
    Settle();
    // After the burst, views and groups match one to one in order, their group comes first, and no
    // view is left for the dropped folder.
    ASSERT_EQ(Views().size(), model.Groups().size());
    for (std::size_t i = 0; i < Views().size(); ++i)
        EXPECT_EQ(Views()[i]->mGroup, model.Groups()[i].get()) << i;
    EXPECT_EQ(QFileInfo(Views().front()->mGroup->mFolder).fileName(), theirs);
    for (Views::LinkGroupView* view : Views())
        EXPECT_NE(view->mGroup->mFolder, dropped);
}

// Declared ahead because Busy's functions take this fixture by reference before it is defined.
class PanelReloadWaitTest;

/** Something under way that a reload must not change things under: it begins, and it ends. */
struct Busy
{
    const char* name;
    std::function<void(PanelReloadWaitTest& test)> begin;
    std::function<void(PanelReloadWaitTest& test)> end;
};

// Lets gtest print a Busy parameter by its name.
void PrintTo(const Busy& busy, std::ostream* out)
{
    *out << busy.name;
}

// Runs the same SetUp. The accessors are public because the kBusy lambdas are not members and
// cannot reach the protected ones.
class PanelReloadWaitTest : public PanelReloadTest, public testing::WithParamInterface<Busy>
{
public:
    using PanelReloadTest::First;
    TMainForm& Form() const { return *mForm; }
    /** A press or release of the left button on the first shortcut, as the platform sends it. */
    void SendButton(QEvent::Type type) const
    {
        // Aims 4 pixels inside the top-left corner of the first cell, so the event lands on
        // shortcut 0. The press reports the left button held; the release reports none.
        const Views::TRect cell = First()->GetCellRect(0);
        const QPointF at(cell.Left + 4, cell.Top + 4);
        QMouseEvent event(type, at, mForm->Client()->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(mForm->Client(), &event);
    }
    std::unique_ptr<QDialog> mDialog;
};

TEST_P(PanelReloadWaitTest, ReloadWaitsForTheEnd)
{
    // begin must leave the form busy. A shortcut is then copied in, and after a full settle the
    // reloader is still waiting with nothing applied. Once end runs, exactly one reload brings in
    // the fourth link.
    GetParam().begin(*this);
    ASSERT_TRUE(mForm->IsBusy());
    ASSERT_TRUE(QFile::copy(mFolder + "/Item0.lnk", mFolder + "/Copied.lnk"));
    Settle();
    EXPECT_TRUE(Reloader().IsWaiting());
    EXPECT_EQ(First()->GetLinkCount(), 3) << "nothing changes while it is under way";
    EXPECT_EQ(Reloads(), 0);
    GetParam().end(*this);
    ASSERT_TRUE(QTest::qWaitFor([this] { return First()->GetLinkCount() == 4; }, 1000));
    EXPECT_FALSE(Reloader().IsWaiting());
    EXPECT_EQ(Reloads(), 1);
}

const Busy kBusy[] = {
    {"OpenMenu",
     [](PanelReloadWaitTest& t) {
         Views::LinkGroupView* view = t.First();
         // Opens the group menu 8 pixels inside the first group's top edge.
         t.Form().OnLinkGroupViewContextMenu(view, {view->GetRect().Left + 8, view->GetRect().Top});
         ASSERT_TRUE(t.Form().Menus().mPopupMenuLinkGroup->isVisible());
     },
     [](PanelReloadWaitTest& t) { t.Form().Menus().mPopupMenuLinkGroup->hide(); }},
    {"HeldPress", [](PanelReloadWaitTest& t) { t.SendButton(QEvent::MouseButtonPress); },
     [](PanelReloadWaitTest& t) { t.SendButton(QEvent::MouseButtonRelease); }},
    {"ModalDialog",
     [](PanelReloadWaitTest& t) {
         t.mDialog = std::make_unique<QDialog>(&t.Form());
         t.mDialog->setModal(true);
         t.mDialog->show();
         // Lets the dialog show before the test checks IsBusy.
         QApplication::processEvents();
     },
     [](PanelReloadWaitTest& t) { t.mDialog->close(); }},
};

INSTANTIATE_TEST_SUITE_P(Busy, PanelReloadWaitTest, testing::ValuesIn(kBusy),
                         [](const testing::TestParamInfo<Busy>& info) {
                             // Names each instance after its case, such as OpenMenu, HeldPress or
                             // ModalDialog.
                             return std::string(info.param.name);
                         });

TEST_F(PanelReloadTest, AnOutsideDropLeavesNothingToWaitFor)
{
    // A file dropped from the file manager onto the panel's empty area: the drag is over with
    // the drop, though no button is released in the panel afterwards.
    QMimeData data;
    // The shortcut is made in the temporary folder's root, outside every group folder.
    data.setUrls({QUrl::fromLocalFile(MakeShortcut("Dropped.lnk", "Dropped", mDir.path()))});
    // Four pixels inside the bottom-right corner of the client area, where no group lies.
    const Views::TPoint empty{mForm->Client()->width() - 4, mForm->Client()->height() - 4};
    // DragEnter must accept the data, which makes the form busy; Drop must end that without any
    // release.
    ASSERT_NE(mForm->DropTarget().DragEnter(&data, Qt::CopyAction | Qt::LinkAction,
                                            Qt::CopyAction),
              Qt::IgnoreAction);
    ASSERT_TRUE(mForm->IsBusy());
    mForm->DropTarget().Drop(&data, empty, Qt::CopyAction | Qt::LinkAction, Qt::CopyAction);
    EXPECT_FALSE(mForm->IsBusy());

    ASSERT_TRUE(QFile::copy(mFolder + "/Item0.lnk", mFolder + "/Copied.lnk"));
    EXPECT_TRUE(QTest::qWaitFor([this] { return First()->GetLinkCount() == 4; }, 1000))
        << "the reload waited for a click after the drop";
    EXPECT_FALSE(Reloader().IsWaiting());
}

TEST_F(PanelReloadTest, SelectionAndQueryStayOnTheirShortcut)
{
    Views::PanelFinder& finder = mForm->Keyboard().Finder();
    // Query "be" and one move right select index 1, which is Beta (Item1.lnk).
    finder.SetQuery("be");
    ASSERT_TRUE(finder.MoveSelection(Views::PanelFinder::Move::Right));
    ASSERT_EQ(finder.Selection().view, First());
    ASSERT_EQ(finder.Selection().index, 1);
    // Another machine moved Beta to the front and dropped Gamma.
    ASSERT_TRUE(QFile::remove(mFolder + "/Item2.lnk"));
    // Removing Item2 and rewriting the list as Item1, Item0 puts Beta first; the selection and
    // match flags follow Beta to index 0.
    ReplaceAll(mFolder + "/config.txt",
               "[Link]\nCount=2\n0=Item1.lnk\n1=Item0.lnk\n[LinkIsShowingToolTip]\n0=1\n1=1\n");
    ASSERT_TRUE(QTest::qWaitFor([this] { return First()->GetLinkCount() == 2; }, 1000));
    EXPECT_EQ(finder.Query(), "be");
    EXPECT_EQ(finder.Selection().view, First());
    EXPECT_EQ(finder.Selection().index, 0);
    EXPECT_TRUE(First()->IsMatch(0));
    EXPECT_FALSE(First()->IsMatch(1));

    // A selected shortcut that goes leaves no selection behind.
    ASSERT_TRUE(QFile::remove(mFolder + "/Item1.lnk"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return First()->GetLinkCount() == 1; }, 1000));
    EXPECT_EQ(finder.Selection().view, nullptr);
}

TEST_F(PanelReloadTest, GroupsComeAndGoWithTheList)
{
    const LogCapture log;
    const std::vector<Views::LinkGroupView*> before = Views();
    // Six groups at start: the three shortcuts sit in the first of them.
    ASSERT_EQ(before.size(), 6U);
    const QString gone = before[1]->mGroup->mFolder;
    // Deleting the second group's folder drops its view; the other five stay the same objects.
    ASSERT_TRUE(QDir(gone).removeRecursively());
    ASSERT_TRUE(QTest::qWaitFor([this] { return Views().size() == 5; }, 1000));
    EXPECT_EQ(Views()[1], before[2]) << "the views that stay are kept";
    EXPECT_NE(log.Text().find("Reloaded the group list after an outside change"),
              std::string::npos);

    // A group another machine made: its folder, then the list naming it at the front.
    const QString made = Root() + "/30000101000000000";
    ASSERT_TRUE(QDir().mkpath(made));
    MakeShortcut("Far.lnk", "Far", made);
    QStringList names{"30000101000000000"};
    for (Views::LinkGroupView* view : Views())
        names << QFileInfo(view->mGroup->mFolder).fileName();
    // The new list names their group first, then the five remaining folders in view order, under
    // keys 0 to 5.
    QByteArray list = "[Group]\nCount=" + QByteArray::number(names.size()) + "\n";
    for (qsizetype i = 0; i < names.size(); ++i)
        list += QByteArray::number(i) + "=" + names[i].toUtf8() + "\n";
    ReplaceAll(Root() + "/groups.txt", list);
    ASSERT_TRUE(QTest::qWaitFor([this] { return Views().size() == 6; }, 1000));
    EXPECT_EQ(Views()[0]->mGroup->mFolder, made);
    EXPECT_EQ(Views()[0]->GetLinkCount(), 1);
    // Its folder is watched from now on.
    ASSERT_TRUE(QFile::copy(made + "/Far.lnk", made + "/Near.lnk"));
    EXPECT_TRUE(QTest::qWaitFor([this] { return Views()[0]->GetLinkCount() == 2; }, 1000));
}

TEST(PanelStartTest, WhatChangesWhileTheGroupsAreReadAheadShowsOnThePanel)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString appFolder = dir.filePath("Pellavo");
    QString folder;
    {
        // An earlier start left the preset groups.
        Model::PellavoModel model;
        model.Open(appFolder + "/Data");
        model.LoadGroups();
        ASSERT_FALSE(model.Groups().empty());
        folder = model.Groups().front()->mFolder;
    }
    // ModelPreload starts reading the groups in another thread when it is built; the form gets it
    // later and must still notice changes made in between.
    auto preload = std::make_unique<ModelPreload>(nullptr, appFolder);
    // Long after the reading thread has read the groups, and before the panel watches them,
    // a shortcut arrives from another machine.
    QTest::qWait(500);
    const QString target = dir.filePath("Late.txt");
    WriteAll(target, "late");
    // Written 500 ms after the preload began and before the form exists, so the preload's read may
    // have missed it.
    ASSERT_TRUE(Model::CreateShortcutToPath(folder + "/Late.lnk", target));

    Settings::UserSettings settings;
    Settings::CultureManager culture;
    std::vector<AdItem> adItems;
    RecordingShell shell;
    culture.SetCulture("en", "US");
    TMainForm form(PanelContext{appFolder, settings, culture, adItems, &shell}, std::move(preload));
    form.resize(1284, 762);
    form.show();
    // Finds the group by its folder and not by position, then checks that Late.lnk is among its
    // items; the wait allows up to two seconds.
    const auto late = [&form, &folder] {
        for (Views::IElementView* child : form.RootView().Children()) {
            auto* view = static_cast<Views::LinkGroupView*>(child);
            if (view->mGroup->mFolder == folder)
                return view->mGroup->ItemOfPath(folder + "/Late.lnk") != nullptr;
        }
        return false;
    };
    EXPECT_TRUE(QTest::qWaitFor(late, 2000));
}

} // namespace
} // namespace Pellavo::Forms
