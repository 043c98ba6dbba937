// The panel's menus and commands on real groups in a temporary home: menu contents, texts in
// both cultures, check marks, what each command changes on disk, and what it would open.

#include "forms/PanelCommands.h"
#include "forms/AdItem.h"
#include "forms/GroupTitleEditor.h"
#include "forms/PanelMenus.h"
#include "forms/ShortcutPropertiesDialog.h"
#include "forms/TMainForm.h"
#include "forms/TOptionsForm.h"
#include "model/LinkGroupModel.h"
#include "model/LinkItemModel.h"
#include "model/PellavoModel.h"
#include "model/ShellUtilities.h"
#include "platform/lnk/ShellLink.h"
#include "platform/shell/IDesktopShell.h"
#include "settings/CultureManager.h"
#include "settings/UserSettings.h"
#include "tests/support/LnkinfoText.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PrivateHome.h"
#include "tests/support/RecordingShell.h"
#include "tests/support/TestFiles.h"
#include "toolkit/ini/IniFile.h"
#include "views/LinkGroupView.h"
#include "views/PanelPictures.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace Pellavo::Forms {
namespace {

using Corvex::Common::IniDocument;
using Pellavo::Testing::PrivateHome;
using Pellavo::Testing::ReadAll;
using Pellavo::Testing::WriteAll;

using Pellavo::Testing::RecordingShell;

// Each test works in a temporary home: the app folder "Pellavo" holds the groups under "Data", the
// recording shell notes what would be launched or opened, and every dialog goes through the hook
// set in ShowPanel instead of running modally.
class PanelCommandsTest : public testing::Test
{
protected:
    QString AppFolder() const { return mDir.filePath("Pellavo"); }
    QString Root() const { return AppFolder() + "/Data"; }

    /** The six first-run groups, the first holding shortcuts to the given targets. */
    void MakeGroups(const QStringList& targets)
    {
        Model::PellavoModel model;
        model.Open(Root());
        model.LoadGroups();
        // An empty Data folder loaded for the first time yields the six first-run groups; the
        // given targets become Item0.lnk, Item1.lnk and so on in the first group, in the order
        // given.
        ASSERT_EQ(model.Groups().size(), 6u);
        Model::LinkGroupModel* first = model.Groups()[0].get();
        for (int i = 0; i < targets.size(); ++i) {
            const QString link = first->mFolder + "/Item" + QString::number(i) + ".lnk";
            ASSERT_TRUE(Model::CreateShortcutToPath(link, targets[i]));
            first->AddLinkAndSave(link);
        }
    }

    /** A target file that exists. */
    QString Target(const QString& name)
    {
        // The file holds the bytes "target", so a test can later show that deleting a shortcut
        // left its target untouched.
        const QString path = mDir.filePath("targets/" + name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        WriteAll(path, "target");
        return path;
    }

    void ShowPanel(const QString& language = "en", const QString& country = "US")
    {
        // The culture and its texts are loaded before the form is made, so the menus and hints are
        // built in that language.
        mCulture.SetCulture(language, country);
        Settings::LoadCultureTexts(mCulture, QStringLiteral("CultureText"));
        mForm = std::make_unique<TMainForm>(
            PanelContext{AppFolder(), mSettings, mCulture, mAdItems, &mShell});
        mForm->resize(1284, 762);
        // Exit requests are only counted here, so the Exit command does not end the test program.
        mForm->mOnRequestExitApplication = [this] { ++mExitRequests; };
        mForm->show();
        QApplication::processEvents();
        // Each dialog's kind and whether it has no owner are recorded while it still exists; it is
        // answered by mAnswerDialog, or rejected when none is set, so no dialog ever waits for a
        // user.
        mForm->Commands().mExecDialog = [this](QDialog& dialog) {
            // The dialog lives only while the command runs: what it was is noted now.
            mDialogs.push_back({dynamic_cast<TOptionsForm*>(&dialog) != nullptr,
                                dynamic_cast<ShortcutPropertiesDialog*>(&dialog) != nullptr,
                                dialog.parentWidget() == nullptr});
            return mAnswerDialog ? mAnswerDialog(dialog) : int(QDialog::Rejected);
        };
    }

    PanelMenus& Menus() { return mForm->Menus(); }
    PanelCommands& Commands() { return mForm->Commands(); }

    /** The group views in the root view's order. */
    std::vector<Views::LinkGroupView*> Views() const
    {
        std::vector<Views::LinkGroupView*> views;
        for (Views::IElementView* child : mForm->RootView().Children())
            views.push_back(static_cast<Views::LinkGroupView*>(child));
        return views;
    }

    /** Opens the group menu for view as a right click inside it would. */
    void OpenGroupMenu(Views::LinkGroupView* view)
    {
        // A right click 8 pixels inside the group's top edge opens the group menu, which sets the
        // tags the commands read; the menu is hidden so the test can trigger its items directly.
        mForm->OnLinkGroupViewContextMenu(view, {view->GetRect().Left + 8, view->GetRect().Top});
        Menus().mPopupMenuLinkGroup->hide();
    }

    void OpenItemMenu(Views::LinkGroupView* view, int index)
    {
        // The same for the shortcut at index, clicked at the group's corner.
        mForm->OnLinkItemContextMenu(view, index, {view->GetRect().Left, view->GetRect().Top});
        Menus().mPopupMenuLinkItem->hide();
    }

    static IniDocument Settings(const Model::LinkGroupModel* group)
    {
        // The group's settings.txt is read fresh from disk, so the checks see what a command
        // saved, not what is held in memory.
        return IniDocument::Load(group->mFolder + "/settings.txt");
    }

    QTemporaryDir mDir;
    RecordingShell mShell;
    Settings::UserSettings mSettings;
    Settings::CultureManager mCulture;
    std::vector<AdItem> mAdItems;
    std::unique_ptr<TMainForm> mForm;
    int mExitRequests = 0;
    // What a dialog was, noted when it ran, since the dialog itself is gone by the time the test
    // looks.
    struct DialogSeen
    {
        bool isOptions;
        bool isProperties;
        bool hasNoOwner;
    };
    std::vector<DialogSeen> mDialogs;
    // When set, decides each dialog's result; the test can also fill the dialog or read its text
    // here.
    std::function<int(QDialog&)> mAnswerDialog;
};

/** The menu as "caption|caption|-|caption", separators as "-". */
QString Layout(const QMenu* menu)
{
    QStringList items;
    for (const QAction* action : menu->actions())
        items << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return items.join(u'|');
}

TEST_F(PanelCommandsTest, MenusCarryTheCultureTextsInTheirOrder)
{
    const struct
    {
        const char* language;
        const char* country;
        const char* linkItem;
        const char* linkGroup;
        const char* iconStyle;
        const char* pellavoView;
        const char* addHint;
        const char* stickHint;
        const char* emptyHint;
        const char* emptyGroupHint;
    } cases[] = {
        {"en", "US", "Open File Location ...|Show Tooltip|Properties ...|-|Delete Shortcut",
         "Icon Style|Background|Rename Group ...|-|Delete Group", "Large|Large With Text|Small",
         "Options ...|About ...|-|Undo|-|Exit Application", "Add a new group",
         "Enable/disable auto hide", "Please click the \"+\" button to create a new group.",
         "Drag files or applications here"},
        {"zh", "CN", "打开文件位置 ...|显示提示|属性 ...|-|删除此快捷方式",
         "图标|背景|重命名组 ...|-|删除组",
         "大图标|大图标和文字|小图标", "选项 ...|关于 ...|-|撤销|-|退出程序", "添加新组",
         "启用或禁用自动隐藏", "请先点击\"+\"创建一个组", "将文件或应用程序拖到这里"},
    };
    // Each culture gets a new form; resetting it at the end of the pass lets the next ShowPanel
    // build the menus afresh.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        ShowPanel(c.language, c.country);
        EXPECT_EQ(Layout(Menus().mPopupMenuLinkItem), QString::fromUtf8(c.linkItem));
        EXPECT_EQ(Layout(Menus().mPopupMenuLinkGroup), QString::fromUtf8(c.linkGroup));
        EXPECT_EQ(Layout(Menus().mMenuItemGroupIconStyle), QString::fromUtf8(c.iconStyle));
        EXPECT_EQ(Layout(Menus().mPopupMenuPellavoView), QString::fromUtf8(c.pellavoView));
        // The colour names are the same in every language.
        EXPECT_EQ(Layout(Menus().mMenuItemGroupBackground),
                  "Green|Purple|Red|Gray|Blue|Jade|Orange");
        EXPECT_EQ(mForm->AddButton()->toolTip(), QString::fromUtf8(c.addHint));
        EXPECT_EQ(mForm->StickButton()->toolTip(), QString::fromUtf8(c.stickHint));
        EXPECT_EQ(mForm->RootView().mEmptyHint, QString::fromUtf8(c.emptyHint));
        EXPECT_EQ(mForm->RootView().mEmptyGroupHint, QString::fromUtf8(c.emptyGroupHint));
        mForm.reset();
    }
}

TEST_F(PanelCommandsTest, BackgroundItemsShowTheirGradientAndTagTheirColour)
{
    ShowPanel();
    ASSERT_EQ(Menus().mBackgroundItems.size(), 7u);
    for (int i = 0; i < 7; ++i) {
        const QAction* item = Menus().mBackgroundItems[static_cast<std::size_t>(i)];
        EXPECT_EQ(PanelMenus::Tag(item), i);
        EXPECT_TRUE(item->isCheckable());
        // The item's picture is the group background's colour at its middle.
        const QImage icon = item->icon().pixmap(16, 16).toImage();
        const QImage& picture = mForm->Pictures().GroupBackground(i);
        ASSERT_FALSE(icon.isNull());
        const QColor expected = picture.pixelColor(picture.width() / 2, picture.height() / 2);
        const QColor actual = icon.pixelColor(8, 8);
        EXPECT_NEAR(actual.red(), expected.red(), 24) << i;
        EXPECT_NEAR(actual.green(), expected.green(), 24) << i;
        EXPECT_NEAR(actual.blue(), expected.blue(), 24) << i;
    }
}

// Each row gives the starting style, the item clicked and what must follow: whether the settings
// file is written, the stored flags and the style the view then paints.
TEST_F(PanelCommandsTest, IconStyleTransitions)
{
    enum Item
    {
        Large,
        LargeWithText,
        Small
    };
    const struct
    {
        const char* name;
        bool isLarge;
        bool isTitleVisible;
        Item clicked;
        bool saves;
        bool expectLarge;
        bool expectTitle;
        Views::LinkGroupView::IconStyle style;
    } cases[] = {
        {"Large again", true, false, Large, false, true, false,
         Views::LinkGroupView::IconStyle::Large},
        {"Large to Small", true, false, Small, true, false, true,
         Views::LinkGroupView::IconStyle::Small},
        {"Small to Large drops the titles", false, true, Large, true, true, false,
         Views::LinkGroupView::IconStyle::Large},
        {"Small to Large With Text", false, true, LargeWithText, true, true, true,
         Views::LinkGroupView::IconStyle::LargeWithText},
        {"Small without titles is Small", false, false, Small, false, false, false,
         Views::LinkGroupView::IconStyle::Small},
        {"Large With Text to Large", true, true, Large, true, true, false,
         Views::LinkGroupView::IconStyle::Large},
    };
    MakeGroups({Target("a.txt"), Target("b.txt"), Target("c.txt")});
    ShowPanel();
    Views::LinkGroupView* view = Views()[0];
    Model::LinkGroupSettings& settings = view->mGroup->mSettings;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // X is saved as 40 first, so the file holds 40 before the click.
        settings.X = 40;
        settings.IsLarge = c.isLarge;
        settings.IsTitleVisible = c.isTitleVisible;
        ASSERT_TRUE(settings.Save());
        view->Refresh();
        OpenGroupMenu(view);
        QAction* items[] = {Menus().mMenuItemIconStyleLarge,
                            Menus().mMenuItemIconStyleLargeWithText,
                            Menus().mMenuItemIconStyleSmall};
        // A position changed in memory only shows whether the command saved.
        settings.X = 888;
        items[c.clicked]->trigger();

        EXPECT_EQ(Settings(view->mGroup).ReadInteger("Rect", "X", 0) == 888, c.saves);
        EXPECT_EQ(Settings(view->mGroup).ReadBool("IconStyle", "IsLarge", true), c.expectLarge);
        // When nothing is saved, the file keeps the title flag the case started with.
        EXPECT_EQ(Settings(view->mGroup).ReadBool("IconStyle", "IsTitleVisible", false),
                  c.saves ? c.expectTitle : c.isTitleVisible);
        EXPECT_EQ(view->GetIconStyle(), c.style);
        EXPECT_TRUE(items[c.clicked]->isChecked()) << "the chosen style stays marked";
        // The style items are exclusive: only the one chosen is checked.
        for (QAction* other : items) {
            if (other != items[c.clicked])
                EXPECT_FALSE(other->isChecked()) << other->text().toStdString();
        }
    }
}

TEST_F(PanelCommandsTest, BackgroundMarksAndCommand)
{
    // The mark goes to the item whose colour number is the stored one; a number outside
    // 0..6 (only in a hand-edited file) marks none.
    const struct
    {
        int stored;
        int checked; // the item marked when the menu opens, -1 for none
        int chosen;
    } cases[] = {{4, 4, 0}, {0, 0, 6}, {6, 6, 6}, {9, -1, 2}, {-1, -1, 5}};
    MakeGroups({});
    ShowPanel();
    Views::LinkGroupView* view = Views()[1];
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // The stored number is set only in memory, which is where the menu reads its mark from as
        // it opens.
        view->mGroup->mSettings.BackgroundIndex = c.stored;
        OpenGroupMenu(view);
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(Menus().mBackgroundItems[std::size_t(i)]->isChecked(), i == c.checked) << i;

        Menus().mBackgroundItems[std::size_t(c.chosen)]->trigger();
        EXPECT_EQ(view->mGroup->mSettings.BackgroundIndex, c.chosen);
        // The default -9 differs from every chosen number, so a missing key fails the check.
        EXPECT_EQ(Settings(view->mGroup).ReadInteger("Background", "Index", -9), c.chosen);
        // The view paints the very picture object the form holds for that colour number.
        EXPECT_EQ(view->mBackground, &mForm->Pictures().GroupBackground(c.chosen));
    }
}

TEST_F(PanelCommandsTest, RenameGroupEditsInItsStripAndTitlesItsMenu)
{
    MakeGroups({});
    ShowPanel();
    Views::LinkGroupView* view = Views()[1];
    // Renames through the group menu and the strip editor: typed text is entered, then the key end
    // closes the editor.
    const auto rename = [&](const QString& typed, Qt::Key end) {
        OpenGroupMenu(view);
        Menus().mPopupMenuLinkGroup->hide();
        Menus().mMenuItemRenameGroup->trigger();
        GroupTitleEditor* editor = mForm->Commands().TitleEditor();
        EXPECT_TRUE(editor != nullptr && editor->isVisible()) << "no editor";
        if (editor == nullptr)
            return;
        EXPECT_TRUE(editor->geometry().intersects(Views::ToQRect(view->GetTitleTextRect())));
        EXPECT_EQ(editor->selectedText(), view->mGroup->Title()) << "opens with all selected";
        if (!typed.isEmpty()) {
            // Letters as keys; the rest as an input method commits it.
            const QString keys = typed.section(QLatin1Char(' '), 0, 0);
            QTest::keyClicks(editor, keys);
            editor->insert(typed.mid(keys.size()));
        } else
            QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClick(editor, end);
        EXPECT_FALSE(editor->isVisible());
    };
    rename(QStringLiteral("Spiele 游戏"), Qt::Key_Return);
    EXPECT_EQ(view->mGroup->Title(), QStringLiteral("Spiele 游戏"));
    EXPECT_EQ(Settings(view->mGroup).ReadString("Title", "Text", "-"), QStringLiteral("Spiele 游戏"));
    OpenGroupMenu(view);
    EXPECT_EQ(Menus().mPopupMenuLinkGroup->title(), QStringLiteral("Spiele 游戏"));
    Menus().mPopupMenuLinkGroup->hide();

    // Escape closes the editor without saving the text typed, and must not hide the panel.
    rename(QStringLiteral("Other"), Qt::Key_Escape);
    EXPECT_EQ(view->mGroup->Title(), QStringLiteral("Spiele 游戏")) << "Esc kept the edit";
    EXPECT_TRUE(mForm->isVisible()) << "Esc in the editor reached the panel";

    // Confirming an empty title drops the Title section from settings.txt, and the group menu then
    // has no title.
    rename(QString(), Qt::Key_Enter);
    EXPECT_TRUE(view->mGroup->Title().isEmpty());
    EXPECT_FALSE(Settings(view->mGroup).SectionExists("Title"));
    OpenGroupMenu(view);
    EXPECT_TRUE(Menus().mPopupMenuLinkGroup->title().isEmpty());
}

TEST_F(PanelCommandsTest, DeleteGroupMovesItsFolderToTheTrashAndAReloadNoLongerShowsIt)
{
    MakeGroups({Target("a.txt")});
    ShowPanel();
    // The trash is emptied first, so what is found there can only come from this delete.
    QDir(PrivateHome::TrashFolder()).removeRecursively();
    Views::LinkGroupView* view = Views()[0];
    const QString folder = view->mGroup->mFolder;
    const QString name = QFileInfo(folder).fileName();
    OpenGroupMenu(view);
    Menus().mMenuItemDeleteGroup->trigger();

    EXPECT_FALSE(QFileInfo::exists(folder));
    // The group's folder, with its shortcut, is now under the trash's "files" folder by its own
    // name.
    EXPECT_TRUE(QFileInfo(PrivateHome::TrashFolder() + "/files/" + name + "/Item0.lnk").isFile());
    EXPECT_EQ(Views().size(), 5u);
    const std::vector<Views::LinkGroupView*> views = Views();
    EXPECT_EQ(std::find(views.begin(), views.end(), view), views.end());
    EXPECT_EQ(mForm->Model().Groups().size(), 5u);
    // A model loaded from disk no longer finds the deleted group, so groups.txt was rewritten too.
    Model::PellavoModel reloaded;
    reloaded.Open(Root());
    reloaded.LoadGroups();
    ASSERT_EQ(reloaded.Groups().size(), 5u);
    for (const auto& group : reloaded.Groups())
        EXPECT_NE(QFileInfo(group->mFolder).fileName(), name);

    // The menu's tag named the deleted view: a second delete does nothing.
    Menus().mMenuItemDeleteGroup->trigger();
    EXPECT_EQ(Views().size(), 5u);
}

TEST_F(PanelCommandsTest, AddedGroupsMoveFurtherEachTime)
{
    MakeGroups({});
    ShowPanel();
    // The k-th added group lands at (20 k, 20 k): 20, 40, then 60; each add also raises
    // groups.txt's count to 6 + k and makes the group's folder.
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        mForm->AddButton()->click();
        ASSERT_EQ(Views().size(), 6u + k);
        const Views::LinkGroupView* added = Views().back();
        EXPECT_EQ(added->GetRect().Left, 20 * k);
        EXPECT_EQ(added->GetRect().Top, 20 * k);
        EXPECT_EQ(added->mGroup->mSettings.X, 20 * k);
        EXPECT_EQ(IniDocument::Load(Root() + "/groups.txt").ReadInteger("Group", "Count", 0),
                  6 + k);
        EXPECT_TRUE(QFileInfo(added->mGroup->mFolder).isDir());
    }
    // After three adds the offset stands at 80, 80, where a fourth group would go.
    EXPECT_EQ(Commands().mNewGroupOffset, (Views::TPoint{80, 80}));
}

TEST_F(PanelCommandsTest, ShortcutMenuStateFollowsTheShortcut)
{
    const QString folder = mDir.filePath("targets/folder");
    QDir().mkpath(folder);
    const struct
    {
        const char* name;
        QString target;
        bool locationEnabled;
    } cases[] = {
        {"existing file", Target("a.txt"), true},
        {"existing folder", folder, true},
        {"missing file", mDir.filePath("targets/gone.txt"), false},
    };
    // The three targets become the first group's shortcuts 0, 1 and 2, in the table's order.
    QStringList targets;
    for (const auto& c : cases)
        targets << c.target;
    MakeGroups(targets);
    ShowPanel();
    Views::LinkGroupView* view = Views()[0];
    for (int i = 0; i < 3; ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.name);
        // Cleared so each case sees only the locations opened by its own click.
        mShell.mLocations.clear();
        OpenItemMenu(view, i);
        // Open File Location is enabled only when the shortcut's target exists.
        EXPECT_EQ(Menus().mMenuItemOpenFileLocation->isEnabled(), c.locationEnabled);
        for (const QAction* item :
             {Menus().mMenuItemOpenFileLocation, Menus().mMenuItemShowToolTip,
              Menus().mMenuItemLinkItemOpenProperties, Menus().mMenuItemDeleteLinkItem})
            EXPECT_EQ(PanelMenus::Tag(item), i);
        // All four items carry the shortcut's index as their tag, and the menu carries the group's
        // folder.
        EXPECT_EQ(PanelMenus::GroupTag(Menus().mPopupMenuLinkItem), view->mGroup->mFolder);
        Menus().mMenuItemOpenFileLocation->trigger();
        // A disabled item must open nothing when triggered.
        EXPECT_EQ(mShell.mLocations,
                  c.locationEnabled ? std::vector<QString>{c.target} : std::vector<QString>{});
    }
}

TEST_F(PanelCommandsTest, ShowTooltipIsSavedAtOnce)
{
    MakeGroups({Target("a.txt"), Target("b.txt")});
    ShowPanel();
    Views::LinkGroupView* view = Views()[0];
    const QString config = view->mGroup->mFolder + "/config.txt";
    // Shortcut 1 starts with its tooltip shown, so the first click turns it off, then on, then off
    // again.
    for (const bool expected : {false, true, false}) {
        OpenItemMenu(view, 1);
        EXPECT_EQ(Menus().mMenuItemShowToolTip->isChecked(), !expected);
        Menus().mMenuItemShowToolTip->trigger();
        EXPECT_EQ(view->mGroup->Item(1)->mIsShowingToolTip, expected);
        // Each click is written to config.txt at once; the default is the opposite of the expected
        // value, so a missing key fails the check.
        EXPECT_EQ(IniDocument::Load(config).ReadBool("LinkIsShowingToolTip", "1", !expected),
                  expected);
        // Shortcut 0 is not touched by these clicks and keeps its tooltip on.
        EXPECT_TRUE(IniDocument::Load(config).ReadBool("LinkIsShowingToolTip", "0", false));
    }
}

TEST_F(PanelCommandsTest, DeleteShortcutMovesItsFileToTheTrash)
{
    const QString target = Target("a.txt");
    MakeGroups({target, Target("b.txt")});
    ShowPanel();
    // The trash is emptied, so the shortcut found there comes from this delete.
    QDir(PrivateHome::TrashFolder()).removeRecursively();
    Views::LinkGroupView* view = Views()[0];
    const QString link = view->mGroup->Item(0)->mPath;
    const int width = view->GetRect().Width();
    OpenItemMenu(view, 0);
    Menus().mMenuItemDeleteLinkItem->trigger();

    EXPECT_FALSE(QFileInfo::exists(link));
    EXPECT_TRUE(QFileInfo(PrivateHome::TrashFolder() + "/files/Item0.lnk").isFile());
    // Only the link file is moved; its target still holds "target".
    EXPECT_EQ(ReadAll(target), QByteArray("target"));
    EXPECT_EQ(view->mGroup->Count(), 1);
    EXPECT_EQ(view->GetLinkCount(), 1);
    // The group view keeps its width after losing a shortcut, and config.txt's Link count drops
    // from 2 to 1.
    EXPECT_EQ(view->GetRect().Width(), width);
    EXPECT_EQ(
        IniDocument::Load(view->mGroup->mFolder + "/config.txt").ReadInteger("Link", "Count", 0),
        1);
}

/** The panel's Ctrl+Z: the window's action with the Undo key. */
QAction* UndoKey(const QWidget& panel)
{
    // The action is found by the standard Undo key sequence; nullptr when the window has none.
    for (QAction* action : panel.actions()) {
        if (action->shortcut() == QKeySequence(QKeySequence::Undo))
            return action;
    }
    return nullptr;
}

TEST_F(PanelCommandsTest, UndoPutsDeletedGroupsAndShortcutsBackInTheirPlacesAndViews)
{
    MakeGroups({Target("a.txt"), Target("b.txt"), Target("c.txt")});
    ShowPanel();
    QDir(PrivateHome::TrashFolder()).removeRecursively();
    QAction* undoKey = UndoKey(*mForm);
    ASSERT_NE(undoKey, nullptr);
    // Opening the background menu sets whether Undo is enabled; the answer is read after the menu
    // is hidden.
    auto backgroundMenuUndo = [this] {
        mForm->OnPellavoViewContextMenu(&mForm->RootView(), {900, 700});
        Menus().mPopupMenuPellavoView->hide();
        return Menus().mMenuItemUndo->isEnabled();
    };
    EXPECT_FALSE(backgroundMenuUndo()) << "nothing to undo yet";

    const std::vector<Views::LinkGroupView*> before = Views();
    Views::LinkGroupView* first = before[0];
    const QString firstFolder = first->mGroup->mFolder;
    // Shortcut 1 of three is deleted first, then the third group.
    OpenItemMenu(first, 1);
    Menus().mMenuItemDeleteLinkItem->trigger();
    ASSERT_EQ(first->mGroup->Count(), 2);
    OpenGroupMenu(before[2]);
    const QString thirdFolder = before[2]->mGroup->mFolder;
    const Views::TRect thirdRect = before[2]->GetRect();
    Menus().mMenuItemDeleteGroup->trigger();
    ASSERT_EQ(Views().size(), 5u);
    EXPECT_TRUE(backgroundMenuUndo());

    // Ctrl+Z: the group comes back as the third view and the third entry of groups.txt.
    undoKey->trigger();
    ASSERT_EQ(Views().size(), 6u);
    EXPECT_EQ(Views()[2]->mGroup->mFolder, thirdFolder);
    EXPECT_EQ(Views()[2]->GetRect().Left, thirdRect.Left);
    EXPECT_EQ(Views()[2]->GetRect().Top, thirdRect.Top);
    Model::PellavoModel reloaded;
    reloaded.Open(Root());
    reloaded.LoadGroups();
    ASSERT_EQ(reloaded.Groups().size(), 6u);
    EXPECT_EQ(reloaded.Groups()[2]->mFolder, thirdFolder);

    // The menu's Undo: the shortcut is back in its group's view, in the middle.
    Menus().mMenuItemUndo->trigger();
    EXPECT_EQ(first->mGroup->Count(), 3);
    EXPECT_EQ(first->GetLinkCount(), 3);
    EXPECT_EQ(QFileInfo(first->mGroup->Item(1)->mPath).fileName(), "Item1.lnk");
    EXPECT_TRUE(QFileInfo(firstFolder + "/Item1.lnk").isFile());
    EXPECT_FALSE(backgroundMenuUndo());
    // No undo here needed a message box.
    EXPECT_TRUE(mDialogs.empty());
}

TEST_F(PanelCommandsTest, AnUndoThatCannotRestoreSaysSoAndChangesNothing)
{
    const struct
    {
        const char* language;
        const char* country;
        // When false, a file is written where the deleted shortcut was, so its place is taken.
        bool emptyTrash; // else the name is taken again
        const char* message;
    } cases[] = {
        {"en", "US", true, "The deleted item is no longer in the Trash and cannot be restored."},
        {"zh", "CN", true, "已删除的项目已不在回收站中，无法恢复。"},
        {"en", "US", false,
         "The deleted item cannot be restored: its old place is taken or cannot be written."},
        {"zh", "CN", false, "无法恢复已删除的项目：它原来的位置已被占用或无法写入。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + (c.emptyTrash ? " emptied" : " taken"));
        MakeGroups({Target("a.txt")});
        ShowPanel(c.language, c.country);
        QDir(PrivateHome::TrashFolder()).removeRecursively();
        Views::LinkGroupView* view = Views()[0];
        const QString link = view->mGroup->Item(0)->mPath;
        OpenItemMenu(view, 0);
        Menus().mMenuItemDeleteLinkItem->trigger();
        // The restore then fails in two ways: the trash no longer has the shortcut, or its old
        // path is occupied by a file holding "taken".
        if (c.emptyTrash)
            QDir(PrivateHome::TrashFolder()).removeRecursively();
        else
            WriteAll(link, "taken");
        // config.txt is read before the undo, to show afterwards that a failed undo left it as it
        // was.
        const QByteArray config = ReadAll(view->mGroup->mFolder + "/config.txt");
        QString shown;
        // The message box is accepted and its text kept for the check.
        mAnswerDialog = [&shown](QDialog& dialog) {
            if (auto* box = dynamic_cast<QMessageBox*>(&dialog))
                shown = box->text();
            return int(QDialog::Accepted);
        };

        UndoKey(*mForm)->trigger();
        EXPECT_EQ(shown, QString::fromUtf8(c.message));
        ASSERT_EQ(mDialogs.size(), 1u);
        // The single dialog is the message box, shown with no owner.
        EXPECT_TRUE(mDialogs[0].hasNoOwner);
        EXPECT_EQ(view->mGroup->Count(), 0);
        EXPECT_EQ(ReadAll(view->mGroup->mFolder + "/config.txt"), config);
        EXPECT_EQ(ReadAll(link), c.emptyTrash ? QByteArray() : QByteArray("taken"));
        // The entry is dropped: nothing more to undo, and no second message.
        EXPECT_FALSE(Commands().CanUndo());
        UndoKey(*mForm)->trigger();
        EXPECT_EQ(mDialogs.size(), 1u);

        // Everything is reset and the Data folder removed, so the next case's MakeGroups starts
        // again from the six first-run groups.
        mForm.reset();
        mDialogs.clear();
        mAnswerDialog = nullptr;
        QDir(Root()).removeRecursively();
    }
}

TEST_F(PanelCommandsTest, PropertiesAskTheFileManagerFirst)
{
    MakeGroups({Target("a.txt")});
    ShowPanel();
    Views::LinkGroupView* view = Views()[0];
    OpenItemMenu(view, 0);
    Menus().mMenuItemLinkItemOpenProperties->trigger();
    // The recording shell reports that it showed the properties for the shortcut's path, so no
    // dialog is opened.
    EXPECT_EQ(mShell.mProperties, std::vector<QString>{view->mGroup->Item(0)->mPath});
    EXPECT_TRUE(mDialogs.empty()) << "the file manager showed them";
}

TEST_F(PanelCommandsTest, PropertiesWithoutAFileManagerEditTheShortcut)
{
    const QString newTarget = Target("new target.txt");
    MakeGroups({Target("a.txt")});
    ShowPanel();
    // The shell now declines, so the command falls back to the shortcut properties dialog.
    mShell.mAnswersProperties = false;
    Views::LinkGroupView* view = Views()[0];
    Model::LinkItemModel* item = view->mGroup->Item(0);
    // The icon is loaded, which also sets the item's shown name, "a", from the target.
    item->GetLargeIcon();
    EXPECT_EQ(item->mName, "a");

    const struct
    {
        const char* name;
        ShortcutFields typed;
        bool saved;
    } cases[] = {
        {"relative target refused", {"new target.txt", "", ""}, false},
        {"new target with arguments and folder",
         {newTarget, "--flag \"two words\"", mDir.filePath("targets")},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mDialogs.clear();
        // The dialog is filled with the case's fields and accepted; what is read back from the
        // shortcut file then equals those fields only when they were saved.
        mAnswerDialog = [&c](QDialog& dialog) {
            auto& properties = dynamic_cast<ShortcutPropertiesDialog&>(dialog);
            properties.SetFields(c.typed);
            properties.accept();
            return properties.result();
        };
        OpenItemMenu(view, 0);
        Menus().mMenuItemLinkItemOpenProperties->trigger();
        ASSERT_EQ(mDialogs.size(), 1u);
        EXPECT_TRUE(mDialogs[0].isProperties);
        const auto stored = ShortcutPropertiesDialog::Read(item->mPath);
        ASSERT_TRUE(stored.has_value());
        // A relative target is refused, so the shortcut keeps its old fields; the full path with
        // arguments and working folder is written.
        EXPECT_EQ(*stored == c.typed, c.saved);
    }
    // The group shows the new target's name.
    item->GetLargeIcon();
    EXPECT_EQ(item->mName, "new target");

    // An independent reader sees the edited fields.
    const QString lnkinfo = QStandardPaths::findExecutable(QStringLiteral("lnkinfo"));
    // Without lnkinfo the check is skipped, except where the CI variable is set, where it fails.
    if (lnkinfo.isEmpty()) {
        if (qEnvironmentVariableIsSet("CI"))
            FAIL() << "lnkinfo (liblnk-utils) is needed to check the written shortcut";
        GTEST_SKIP() << "lnkinfo is not installed";
    }
    QProcess process;
    process.start(lnkinfo, {item->mPath});
    // lnkinfo is given up to 60 seconds to print the shortcut.
    ASSERT_TRUE(process.waitForFinished(60000));
    const QString output = QString::fromUtf8(process.readAllStandardOutput());
    EXPECT_EQ(process.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(
        Testing::AsLnkinfoPrints(Platform::LocalPathToWindows(newTarget), output)))
        << output.toStdString();
    EXPECT_TRUE(output.contains("--flag \"two words\"")) << output.toStdString();
}

TEST_F(PanelCommandsTest, PropertiesAreNeverWrittenThroughASymbolicLink)
{
    const QString outside = Target("outside.lnk");
    ASSERT_TRUE(Model::CreateShortcutToPath(outside, Target("a.txt")));
    const QByteArray before = ReadAll(outside);
    const QString link = mDir.filePath("linked.lnk");
    ASSERT_TRUE(QFile::link(outside, link));
    // Writing through a symbolic link is refused, and the shortcut the link points to keeps its
    // bytes.
    EXPECT_FALSE(ShortcutPropertiesDialog::Write(link, {Target("b.txt"), "", ""}));
    EXPECT_EQ(ReadAll(outside), before);
}

TEST_F(PanelCommandsTest, BackgroundMenuCommands)
{
    ShowPanel();
    Menus().mMenuItemOptions->trigger();
    Menus().mMenuItemAbout->trigger();
    ASSERT_EQ(mDialogs.size(), 2u);
    // Options and About both open the options form, with no owner.
    for (const DialogSeen& dialog : mDialogs) {
        EXPECT_TRUE(dialog.isOptions);
        EXPECT_TRUE(dialog.hasNoOwner);
    }

    Menus().mMenuItemExitApplication->trigger();
    EXPECT_EQ(mExitRequests, 1);
    // With no exit callback set, Exit does nothing: the count stays at 1.
    mForm->mOnRequestExitApplication = nullptr;
    Menus().mMenuItemExitApplication->trigger();
    EXPECT_EQ(mExitRequests, 1);
}

TEST_F(PanelCommandsTest, PromotionalLabelAndMenu)
{
    // Ten entries, "Entry 0" to "Entry 9"; the even ones carry the hint "Hint", the odd ones none.
    for (int i = 0; i < 10; ++i)
        mAdItems.push_back({"Entry " + QString::number(i), i % 2 ? "" : "Hint",
                            "/{app}/More.php?id=" + QString::number(i)});
    ShowPanel();
    // The label and the menu decide which entry opens; the address is the composer's.
    Commands().mComposeAdUrl = [](const AdItem& item) { return "https://ads.test" + item.Url; };
    QLabel* label = mForm->AdLabel();
    EXPECT_EQ(label->text(), "Get More Apps ...");
    ASSERT_EQ(Menus().mAdMenuItems.size(), 10u);
    EXPECT_EQ(Menus().mAdMenuItems[3]->text(), "Entry 3");

    // Before any entry is shown the label opens the first.
    Commands().mLbLinkClick();
    const struct
    {
        int n;
        int shown;
    } cases[] = {{12, 2}, {3, 3}, {0, 0}, {29, 9}};
    for (const auto& c : cases) {
        mForm->ShowAdLink(c.n);
        EXPECT_EQ(label->text(), "Entry " + QString::number(c.shown)) << c.n;
        EXPECT_EQ(label->toolTip(), c.shown % 2 ? "" : "Hint") << c.n;
        Commands().mLbLinkClick();
    }
    Menus().mAdMenuItems[7]->trigger();

    std::vector<QString> opened;
    for (const auto& launch : mShell.mLaunches) {
        EXPECT_TRUE(launch.localPath.isEmpty());
        opened.push_back(launch.uri);
    }
    const QString base = "https://ads.test/{app}/More.php?id=";
    // First entry 0 from the click before anything was shown, then each entry shown in turn (2, 3,
    // 0, 9), then entry 7 from the menu; each launch has an address and no local path.
    EXPECT_EQ(opened, (std::vector<QString>{base + "0", base + "2", base + "3", base + "0",
                                            base + "9", base + "7"}));
}

TEST_F(PanelCommandsTest, WithoutPromotionalEntriesNothingIsShownOrOpened)
{
    ShowPanel();
    // With no entries there is no index to show, so the label keeps its default text and nothing
    // is opened.
    EXPECT_EQ(PanelCommands::AdIndex(5, 0), std::nullopt);
    mForm->ShowAdLink(5);
    EXPECT_EQ(mForm->AdLabel()->text(), "Get More Apps ...");
    Commands().mLbLinkClick();
    Commands().OpenAdLink(0);
    EXPECT_TRUE(Menus().mAdMenuItems.empty());
    EXPECT_TRUE(mShell.mLaunches.empty());
}

TEST_F(PanelCommandsTest, EveryCommandTracesItsUserAction)
{
    mAdItems.push_back({"Entry", "", "/x"});
    MakeGroups({Target("a.txt")});
    ShowPanel();
    mShell.mAnswersProperties = true;
    Views::LinkGroupView* view = Views()[0];
    const struct
    {
        const char* function;
        std::function<void()> run;
    } cases[] = {
        {"TMainForm::MenuItemChangeIconStyleClick",
         [&] { Menus().mMenuItemIconStyleSmall->trigger(); }},
        {"TMainForm::OnGroupBackgroundMenuItemClick",
         [&] { Menus().mBackgroundItems[1]->trigger(); }},
        {"TMainForm::mMenuItemOpenFileLocationClick",
         [&] { Menus().mMenuItemOpenFileLocation->trigger(); }},
        {"TMainForm::mMenuItemShowToolTipClick", [&] { Menus().mMenuItemShowToolTip->trigger(); }},
        {"TMainForm::mMenuItemLinkItemOpenPropertiesClick",
         [&] { Menus().mMenuItemLinkItemOpenProperties->trigger(); }},
        {"TMainForm::mMenuItemDeleteLinkItemClick",
         [&] { Menus().mMenuItemDeleteLinkItem->trigger(); }},
        {"TMainForm::mMenuItemUndoClick",
         [&] {
             // Enabled as the background menu opens, now that a shortcut was deleted.
             mForm->OnPellavoViewContextMenu(&mForm->RootView(), {900, 700});
             Menus().mPopupMenuPellavoView->hide();
             Menus().mMenuItemUndo->trigger();
         }},
        {"TMainForm::mMenuItemOptionsClick", [&] { Menus().mMenuItemOptions->trigger(); }},
        {"TMainForm::mMenuItemAboutClick", [&] { Menus().mMenuItemAbout->trigger(); }},
        {"TMainForm::mMenuItemExitApplicationClick",
         [&] { Menus().mMenuItemExitApplication->trigger(); }},
        {"TMainForm::mBtnAddClick", [&] { mForm->AddButton()->click(); }},
        {"TMainForm::mLbLinkClick", [&] { Commands().mLbLinkClick(); }},
        {"TMainForm::mBtnShowAdMenuClick",
         [&] {
             mForm->AdButton()->click();
             Menus().mPopupMenuAd->hide();
         }},
        {"TMainForm::OnAdMenuItemClick", [&] { Menus().mAdMenuItems[0]->trigger(); }},
        {"TMainForm::mMenuItemDeleteGroupClick", [&] { Menus().mMenuItemDeleteGroup->trigger(); }},
    };
    const std::string user = Corvex::Common::Logging::kUserMarker;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.function);
        // Both menus are opened before each command, so their tags name the first group and its
        // first shortcut.
        OpenGroupMenu(view);
        OpenItemMenu(view, 0);
        std::vector<std::string> lines;
        {
            // Only what the command itself logs is captured, at debug level, because the capture
            // lives just while it runs.
            Testing::LogCapture log(Corvex::Common::Logging::kLevelDebug);
            c.run();
            lines = log.Lines();
        }
        const std::string name = c.function;
        ASSERT_GE(lines.size(), 3u);
        // The first line is the debug entry, the second an info line holding the user marker, and
        // the last starts with the debug exit, under the handler's name.
        EXPECT_EQ(lines[0], "DBG " + name + " # EnterFunc");
        EXPECT_EQ(lines[1], "INF " + name + " # " + user);
        EXPECT_EQ(lines.back().rfind("DBG " + name + " # ExitFunc", 0), 0u) << lines.back();
    }
}

} // namespace
} // namespace Pellavo::Forms
