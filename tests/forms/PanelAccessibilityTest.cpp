// The accessible tree of the painted groups, offscreen, on real group folders: names, roles,
// rectangles and hit tests, the actions, the keyboard's focus, and the tree after the groups
// change, down to the interfaces of a deleted shortcut, which are gone.

#include "forms/AccessibleFactory.h"
#include "forms/AdItem.h"
#include "forms/PanelMenus.h"
#include "forms/TMainForm.h"
#include "model/LinkGroupModel.h"
#include "model/PellavoModel.h"
#include "model/ShellUtilities.h"
#include "settings/CultureManager.h"
#include "settings/UserSettings.h"
#include "tests/forms/PanelTestForm.h"
#include "tests/support/RecordingShell.h"
#include "tests/support/TestFiles.h"
#include "toolkit/lang/Delegate2.h"
#include "views/LinkGroupView.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Pellavo::Forms {
namespace {

/** Two groups: "Tools" (icons alone, no caption painted) below "Papers" (with captions). */
// What was announced to a screen reader while a test records it.
std::vector<QAccessible::Event>* gAnnounced = nullptr;

class PanelAccessibilityTest : public testing::Test
{
protected:
    void SetUp() override
    {
        static const bool installed = [] {
            InstallAccessibleFactory();
            return true;
        }();
        (void)installed;
        const QString root = mDir.filePath("Pellavo/Data");
        ASSERT_TRUE(QDir().mkpath(root));
        Pellavo::Testing::WriteAll(root + "/groups.txt", "[Group]\r\nCount=0\r\n");
        const struct
        {
            const char* group;
            int y;
            bool withCaptions;
            std::vector<const char*> targets;
        } groups[] = {{"Tools", 300, false, {"Script.sh", "Notes.txt"}},
                      {"Papers", 16, true, {"Report.pdf"}}};
        Model::PellavoModel model;
        model.Open(root);
        for (const auto& row : groups) {
            Model::LinkGroupModel* group = model.AddGroup(row.group);
            ASSERT_NE(group, nullptr);
            group->mSettings.Y = row.y;
            group->mSettings.IsTitleVisible = row.withCaptions;
            group->mSettings.Save();
            for (const char* name : row.targets) {
                const QString target = mDir.filePath(name);
                Pellavo::Testing::WriteAll(target, "x");
                const QString link = group->mFolder + '/' + QFileInfo(target).baseName() + ".lnk";
                ASSERT_TRUE(Model::CreateShortcutToPath(link, target));
                group->AddLinkAndSave(link);
            }
        }
        mForm = Testing::ShowEnglishPanel(mDir.filePath("Pellavo"), mSettings, mCulture, mAdItems,
                                          &mShell, {1000, 700}, [this](TMainForm& form) {
                                              using Self = PanelAccessibilityTest;
                                              form.mRequestToHide.Subscribe(
                                                  Corvex::Lang::delegate2<Self, Self, void*, void*>(
                                                      this, &Self::OnRequestToHide));
                                          });
        mClient = QAccessible::queryAccessibleInterface(mForm->Client());
        ASSERT_NE(mClient, nullptr);
        // A client walks the groups before it listens to them.
        ASSERT_NE(mClient->child(0), nullptr);
    }

    void TearDown() override
    {
        for (QMenu* menu : {Menus().mPopupMenuLinkItem, Menus().mPopupMenuLinkGroup})
            menu->hide();
    }

    PanelMenus& Menus() { return mForm->Menus(); }
    void OnRequestToHide(void* /*sender*/, void* /*arg*/) { ++mHideRequests; }

    /** The view of the group folder named name. */
    Views::LinkGroupView* View(const QString& name)
    {
        for (Views::IElementView* child : mForm->RootView().Children()) {
            auto* view = static_cast<Views::LinkGroupView*>(child);
            if (QFileInfo(view->mGroup->mFolder).fileName() == name)
                return view;
        }
        return nullptr;
    }

    QAccessibleInterface* Item(int group, int index) { return mClient->child(group)->child(index); }

    void Press(int key, const QString& text = QString())
    {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(mForm.get(), &event);
    }

    QTemporaryDir mDir;
    Pellavo::Testing::RecordingShell mShell;
    Settings::UserSettings mSettings;
    Settings::CultureManager mCulture;
    std::vector<AdItem> mAdItems;
    std::unique_ptr<TMainForm> mForm;
    int mHideRequests = 0;
    QAccessibleInterface* mClient = nullptr;
};

TEST_F(PanelAccessibilityTest, GroupsAreListsInReadingOrderAndShortcutsItemsNamedByCaption)
{
    // The groups come first, then the controls.
    ASSERT_GE(mClient->childCount(), 2);
    const struct
    {
        int group;
        int item; // -1: the group itself
        QAccessible::Role role;
        const char* name;
        QString description;
    } cases[] = {
        {0, -1, QAccessible::List, "Group 1", "Shortcuts: 1"},
        {1, -1, QAccessible::List, "Group 2", "Shortcuts: 2"},
        // Described by the kind of the target, not its path (a reader says it after each name).
        {0, 0, QAccessible::ListItem, "Report", "PDF document"},
        // The style that paints no caption still names its shortcuts.
        {1, 0, QAccessible::ListItem, "Script", "Shell script"},
        {1, 1, QAccessible::ListItem, "Notes", "Plain text document"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QAccessibleInterface* iface = c.item < 0 ? mClient->child(c.group) : Item(c.group, c.item);
        ASSERT_NE(iface, nullptr);
        EXPECT_TRUE(iface->isValid());
        EXPECT_EQ(iface->role(), c.role);
        EXPECT_EQ(iface->text(QAccessible::Name), c.name);
        EXPECT_EQ(iface->text(QAccessible::Description), c.description);
        EXPECT_EQ(iface->parent(), c.item < 0 ? mClient : mClient->child(c.group));
        EXPECT_EQ(iface->parent()->indexOfChild(iface), c.item < 0 ? c.group : c.item);
        // The same interface at every visit.
        EXPECT_EQ(c.item < 0 ? mClient->child(c.group) : Item(c.group, c.item), iface);
    }
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(mForm.get());
    EXPECT_EQ(window->role(), QAccessible::Window);
    EXPECT_EQ(window->text(QAccessible::Name), "Pellavo, 2 groups");
    QAccessibleInterface* stick = QAccessible::queryAccessibleInterface(mForm->StickButton());
    EXPECT_EQ(stick->role(), QAccessible::Button);
    EXPECT_EQ(stick->text(QAccessible::Name), "Enable/disable auto hide");
    mForm->StickButton()->setChecked(true);
    EXPECT_TRUE(stick->state().checked && stick->state().pressed);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(mForm->AddButton())->text(QAccessible::Name),
              "Add a new group");
}

TEST_F(PanelAccessibilityTest, RectanglesAndHitTestsAreThePaintedCells)
{
    for (const auto& [group, index] : {std::pair{0, 0}, {1, 0}, {1, 1}}) {
        QAccessibleInterface* item = Item(group, index);
        Views::LinkGroupView* view = View(group == 0 ? "Papers" : "Tools");
        const QRect cell = Views::ToQRect(view->GetCellRect(index));
        const QRect onScreen = cell.translated(mForm->Client()->mapToGlobal(QPoint(0, 0)));
        EXPECT_EQ(item->rect(), onScreen);
        EXPECT_TRUE(item->parent()->rect().contains(onScreen));
        const QPoint centre = onScreen.center();
        QAccessibleInterface* hit = mClient->childAt(centre.x(), centre.y());
        ASSERT_EQ(hit, item->parent());
        EXPECT_EQ(hit->childAt(centre.x(), centre.y()), item);
    }
    // On the panel's background: nothing.
    const QPoint empty = mForm->Client()->mapToGlobal(QPoint(900, 600));
    EXPECT_EQ(mClient->childAt(empty.x(), empty.y()), nullptr);
}

TEST_F(PanelAccessibilityTest, PressStartsAShortcutAsAClickDoesAndTheMenusOpen)
{
    QAccessibleInterface* report = Item(0, 0);
    QAccessibleActionInterface* actions = report->actionInterface();
    ASSERT_NE(actions, nullptr);
    EXPECT_EQ(actions->actionNames(),
              QStringList({QAccessibleActionInterface::pressAction(),
                           QAccessibleActionInterface::showMenuAction(), "WhereIsIt"}));
    // Said to a reader; with none listening, nothing happens.
    actions->doAction(QStringLiteral("WhereIsIt"));
    EXPECT_TRUE(mShell.mLaunches.empty());
    actions->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_EQ(mShell.mLaunches.size(), 1u);
    EXPECT_EQ(mShell.mLaunches[0].localPath, mDir.filePath("Report.pdf"));
    EXPECT_EQ(mHideRequests, 1);

    Item(1, 1)->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
    EXPECT_TRUE(Menus().mPopupMenuLinkItem->isVisible());
    EXPECT_EQ(PanelMenus::Tag(Menus().mMenuItemDeleteLinkItem), 1);
    EXPECT_EQ(Menus().LinkItemMenuGroup(), View("Tools")->mGroup->mFolder);
    EXPECT_EQ(Menus().mPopupMenuLinkItem->accessibleName(), "Notes");
    Menus().mPopupMenuLinkItem->hide();

    mClient->child(0)->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
    EXPECT_TRUE(Menus().mPopupMenuLinkGroup->isVisible());
    EXPECT_EQ(Menus().LinkGroupMenuGroup(), View("Papers")->mGroup->mFolder);
    EXPECT_EQ(Menus().mPopupMenuLinkGroup->accessibleName(), "Group 1");
}

TEST_F(PanelAccessibilityTest, TheKeyboardsSelectionAndFocusAreTheTreesFocus)
{
    Press(Qt::Key_E, "e");
    Press(Qt::Key_Down);
    // "e" finds Report and Notes; in reading order Report comes first.
    QAccessibleInterface* report = Item(0, 0);
    EXPECT_TRUE(report->state().selected && report->state().focused);
    EXPECT_EQ(mClient->focusChild(), report);
    Press(Qt::Key_Down);
    EXPECT_FALSE(report->state().selected);
    EXPECT_EQ(mClient->focusChild(), Item(1, 1));

    // Esc twice: no query, no selection, no focus; then Tab to the first group.
    Press(Qt::Key_Escape);
    Press(Qt::Key_Escape);
    Press(Qt::Key_Tab);
    EXPECT_TRUE(mClient->child(0)->state().focused);
    EXPECT_EQ(mClient->focusChild(), mClient->child(0));
}

// The announcements themselves reach a real client in the end-to-end test; here, what a
// client finds after each change.
TEST_F(PanelAccessibilityTest, AfterChangesTheTreeFollowsAndWhatIsGoneIsNoMore)
{
    Views::LinkGroupView* tools = View("Tools");
    QAccessibleInterface* group = mClient->child(1);
    QAccessibleInterface* notes = Item(1, 1);
    const QAccessible::Id notesId = QAccessible::uniqueId(notes);

    // A move within the group: the same item, at its new place.
    tools->ReorderLink(1, Views::TPoint{tools->GetGridOrigin().x + 1, tools->GetGridOrigin().y});
    EXPECT_EQ(group->child(0), notes);
    EXPECT_EQ(group->indexOfChild(notes), 0);
    EXPECT_EQ(notes->rect().topLeft(),
              mForm->Client()->mapToGlobal(Views::ToQPoint(tools->GetGridOrigin())));

    // Deleted through its menu: its interface is dropped, so a client holding its id finds
    // nothing.
    notes->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
    Menus().mMenuItemDeleteLinkItem->trigger();
    EXPECT_EQ(QAccessible::accessibleInterface(notesId), nullptr);
    EXPECT_EQ(group->childCount(), 1);
    EXPECT_EQ(group->child(0)->text(QAccessible::Name), "Script");
    EXPECT_EQ(group->text(QAccessible::Description), "Shortcuts: 1");

    // A group added with the add button, then the other one deleted through its menu.
    const int before = mClient->childCount();
    mForm->AddButton()->click();
    EXPECT_EQ(mClient->childCount(), before + 1);
    const QAccessible::Id groupId = QAccessible::uniqueId(group);
    const QAccessible::Id scriptId = QAccessible::uniqueId(group->child(0));
    group->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
    Menus().mMenuItemDeleteGroup->trigger();
    EXPECT_EQ(QAccessible::accessibleInterface(groupId), nullptr);
    EXPECT_EQ(QAccessible::accessibleInterface(scriptId), nullptr);
    EXPECT_EQ(mClient->childCount(), before);
    EXPECT_EQ(mClient->child(0)->text(QAccessible::Name), "Group 1");
}

TEST_F(PanelAccessibilityTest, ANamedGroupIsCalledByItsName)
{
    QAccessibleInterface* papers = mClient->child(0);
    ASSERT_EQ(papers->text(QAccessible::Name), "Group 1");
    ASSERT_TRUE(View("Papers")->mGroup->SetTitle(QStringLiteral("Work 工作")));
    EXPECT_EQ(papers->text(QAccessible::Name), "Work 工作");
    // The other group keeps its place's name, and an emptied name gives that back.
    EXPECT_EQ(mClient->child(1)->text(QAccessible::Name), "Group 2");
    ASSERT_TRUE(View("Papers")->mGroup->SetTitle(QString()));
    EXPECT_EQ(papers->text(QAccessible::Name), "Group 1");
}

TEST_F(PanelAccessibilityTest, AnOutsideReorderOfTheGroupsKeepsEveryObjectOfTheTree)
{
    // Another machine brought a group to the front: the stacking order changes, the objects a
    // screen reader holds must not (it would lose its place each time).
    std::vector<QAccessible::Id> ids;
    for (int group = 0; group < 2; ++group) {
        ids.push_back(QAccessible::uniqueId(mClient->child(group)));
        ids.push_back(QAccessible::uniqueId(Item(group, 0)));
    }
    std::vector<QAccessible::Event> announced;
    gAnnounced = &announced;
    const QAccessible::UpdateHandler previous = QAccessible::installUpdateHandler(
        [](QAccessibleEvent* event) { gAnnounced->push_back(event->type()); });
    ASSERT_EQ(mForm->RootView().Children().size(), 2U);
    ASSERT_EQ(mForm->RootView().Children()[0], View("Tools"));
    Pellavo::Testing::ReplaceAll(mDir.filePath("Pellavo/Data/groups.txt"),
                                 "[Group]\r\nCount=2\r\n0=Papers\r\n1=Tools\r\n");
    const bool reordered = QTest::qWaitFor(
        [this] { return mForm->RootView().Children()[0] == View("Papers"); }, 2000);
    QAccessible::installUpdateHandler(previous);
    gAnnounced = nullptr;
    ASSERT_TRUE(reordered);
    for (const QAccessible::Id id : ids)
        EXPECT_NE(QAccessible::accessibleInterface(id), nullptr);
    for (const QAccessible::Event type : announced) {
        EXPECT_NE(type, QAccessible::ObjectDestroyed);
        EXPECT_NE(type, QAccessible::ObjectCreated);
    }
}

} // namespace
} // namespace Pellavo::Forms
