// The panel's keyboard on real groups, offscreen: typing filters, Enter starts the match the
// way a click does, Esc clears and then asks to hide, Tab and the arrows reach every shortcut,
// and the menu key opens the menu of what is selected.

#include "forms/PanelKeyboard.h"
#include "forms/AdItem.h"
#include "forms/FindField.h"
#include "forms/PanelMenus.h"
#include "forms/TMainForm.h"
#include "model/LinkGroupModel.h"
#include "model/LinkItemModel.h"
#include "model/PellavoModel.h"
#include "model/ShellUtilities.h"
#include "settings/CultureManager.h"
#include "settings/UserSettings.h"
#include "tests/forms/PanelTestForm.h"
#include "tests/support/RecordingShell.h"
#include "tests/support/TestFiles.h"
#include "toolkit/lang/Delegate2.h"
#include "views/LinkGroupView.h"
#include "views/PanelFinder.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace Pellavo::Forms {
namespace {

using Pellavo::Testing::RecordingShell;

// Counts each hide request the form raises. SetUp subscribes it, so tests can check whether Enter
// or a second Esc asked the panel to go.
struct HideRequests
{
    void OnRequestToHide(void* /*sender*/, void* /*arg*/) { ++count; }
    int count = 0;
};

class PanelKeyboardTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The model and the panel both work under the same "Pellavo" folder in the temporary
        // directory.
        const QString root = mDir.filePath("Pellavo/Data");
        {
            // The six first-run groups; the first holds Alpha, Beta and Gamma.
            Model::PellavoModel model;
            // The model only lives inside this block. It is gone before the panel is shown over
            // the same folder, which then loads the groups and shortcuts written here.
            model.Open(root);
            model.LoadGroups();
            ASSERT_EQ(model.Groups().size(), 6u);
            Model::LinkGroupModel* first = model.Groups()[0].get();
            int i = 0;
            for (const char* name : {"Alpha", "Beta", "Gamma"}) {
                const QString target = mDir.filePath(QStringLiteral("targets/%1.txt").arg(name));
                QDir().mkpath(QFileInfo(target).absolutePath());
                Pellavo::Testing::WriteAll(target, "target");
                mTargets << target;
                // Shortcut i in the first group points at mTargets[i]. So Alpha, Beta and Gamma
                // sit at cells 0, 1 and 2; for example, a match on Gamma is cell 2 and launches
                // mTargets[2].
                const QString link = first->mFolder + QStringLiteral("/Item%1.lnk").arg(i++);
                ASSERT_TRUE(Model::CreateShortcutToPath(link, target));
                first->AddLinkAndSave(link);
            }
        }
        // The callback subscribes mHides to the form's hide request.
        mForm = Testing::ShowEnglishPanel(
            mDir.filePath("Pellavo"), mSettings, mCulture, mAdItems, &mShell, {1284, 762},
            [this](TMainForm& form) {
                form.mRequestToHide.Subscribe(
                    Corvex::Lang::delegate2<HideRequests, HideRequests, void*, void*>(
                        &mHides, &HideRequests::OnRequestToHide));
            });
        // The cast takes the root view's first child as the first group's view. The count check
        // confirms it holds the three shortcuts written above.
        mFirst = static_cast<Views::LinkGroupView*>(mForm->RootView().Children()[0]);
        ASSERT_EQ(mFirst->GetLinkCount(), 3);
    }

    void TearDown() override
    {
        // Hides all three popups, because a test can end at a failed assertion with one still
        // shown.
        for (QMenu* menu : {Menus().mPopupMenuLinkItem, Menus().mPopupMenuLinkGroup,
                            Menus().mPopupMenuPellavoView})
            menu->hide();
    }

    /** Sends a key press to the panel; answers whether the panel took it. */
    bool Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
               const QString& text = QString())
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
        // A QKeyEvent starts out accepted. Clearing the flag first makes the return value mean
        // that the panel accepted the key, not just that it was sent.
        event.setAccepted(false);
        QApplication::sendEvent(mForm.get(), &event);
        return event.isAccepted();
    }

    void Type(const QString& text)
    {
        // Iterating a QString yields UTF-16 units. Letters go with their upper-case key code;
        // anything else, including a space or either half of a surrogate pair, goes as Key_unknown
        // carrying only its text.
        for (const QChar c : text)
            Press(c.isLetter() ? c.toUpper().unicode() : Qt::Key_unknown, Qt::NoModifier, c);
    }

    PanelMenus& Menus() { return mForm->Menus(); }
    Views::PanelFinder& Finder() { return mForm->Keyboard().Finder(); }
    FindField* Field() { return mForm->Keyboard().Field(); }

    QTemporaryDir mDir;
    RecordingShell mShell;
    Settings::UserSettings mSettings;
    Settings::CultureManager mCulture;
    std::vector<AdItem> mAdItems;
    std::unique_ptr<TMainForm> mForm;
    QStringList mTargets;
    HideRequests mHides;
    Views::LinkGroupView* mFirst = nullptr;
};

TEST_F(PanelKeyboardTest, TypingFiltersAndEnterStartsTheMatchAsAClickDoes)
{
    EXPECT_FALSE(Field()->isVisible());
    // "GAM" is found only in Gamma, so only cell 2 matches and the field shows the query.
    Type("GAM");
    EXPECT_EQ(Finder().Query(), "GAM");
    EXPECT_TRUE(Field()->isVisible());
    EXPECT_EQ(Field()->Query(), "GAM");
    EXPECT_TRUE(Field()->HasMatch());
    EXPECT_FALSE(mFirst->IsMatch(0));
    EXPECT_FALSE(mFirst->IsMatch(1));
    EXPECT_TRUE(mFirst->IsMatch(2));
    // The field stands at the bottom, left of the stick button.
    const QRect field = Field()->geometry();
    // QRect::bottom is one less than the lower edge, so the sum is the edge itself. That edge must
    // sit 2 pixels above the client's height.
    EXPECT_EQ(field.bottom() + 1, mForm->Client()->height() - 2);
    EXPECT_LT(field.right(), mForm->StickButton()->geometry().left());

    // Enter launches the single match, mTargets[2], and then resets the query, the field and the
    // match marks.
    EXPECT_TRUE(Press(Qt::Key_Return));
    ASSERT_EQ(mShell.mLaunches.size(), 1u);
    EXPECT_EQ(mShell.mLaunches[0].localPath, mTargets[2]);
    EXPECT_EQ(mHides.count, 1) << "the panel asks to go, as after a click";
    // The next show starts afresh.
    EXPECT_TRUE(Finder().Query().isEmpty());
    EXPECT_FALSE(Field()->isVisible());
    EXPECT_TRUE(mFirst->IsMatch(0));

    // A query that finds nothing shows so, and Enter starts nothing.
    Type("zz");
    EXPECT_FALSE(Field()->HasMatch());
    // Key_Enter with KeypadModifier is the numeric-pad Enter. With no match it is still accepted,
    // but nothing is launched and no hide is requested.
    EXPECT_TRUE(Press(Qt::Key_Enter, Qt::KeypadModifier));
    EXPECT_EQ(mShell.mLaunches.size(), 1u);
    EXPECT_EQ(mHides.count, 1);
}

TEST_F(PanelKeyboardTest, EscClearsTheQueryAndASecondEscAsksToHide)
{
    Type("be");
    // One Right press here moves the selection to index 1.
    Press(Qt::Key_Right);
    EXPECT_EQ(Finder().Selection().index, 1);
    // The first Esc only clears the query and hides the field. The second asks to hide and drops
    // both the selection and the focused group.
    EXPECT_TRUE(Press(Qt::Key_Escape));
    EXPECT_TRUE(Finder().Query().isEmpty());
    EXPECT_FALSE(Field()->isVisible());
    EXPECT_EQ(mHides.count, 0);
    EXPECT_TRUE(Press(Qt::Key_Escape));
    EXPECT_EQ(mHides.count, 1);
    EXPECT_EQ(Finder().Selection().view, nullptr);
    EXPECT_EQ(Finder().FocusedGroup(), nullptr);
    EXPECT_TRUE(mShell.mLaunches.empty());
}

TEST_F(PanelKeyboardTest, BackspaceTakesBackOneCharacterAndLeadingBlanksAreIgnored)
{
    // Spaces typed into an empty query are dropped, so the field stays hidden.
    Type("  ");
    EXPECT_TRUE(Finder().Query().isEmpty());
    EXPECT_FALSE(Field()->isVisible());
    Type(QString::fromUtf8("al 😀"));
    // The emoji arrived as two presses, one per UTF-16 unit, yet one Backspace removes both.
    EXPECT_TRUE(Press(Qt::Key_Backspace));
    EXPECT_EQ(Finder().Query(), "al ") << "a surrogate pair goes as one character";
    Press(Qt::Key_Backspace);
    Press(Qt::Key_Backspace);
    EXPECT_EQ(Finder().Query(), "a");
    EXPECT_TRUE(mFirst->IsMatch(0));
    EXPECT_TRUE(mFirst->IsMatch(1)) << "every name holds an a";
    Press(Qt::Key_Backspace);
    // The first of these Backspaces empties the query, and the second finds nothing left. The
    // field is hidden again at the end.
    Press(Qt::Key_Backspace);
    EXPECT_TRUE(Finder().Query().isEmpty());
    EXPECT_FALSE(Field()->isVisible());
}

TEST_F(PanelKeyboardTest, TabArrowsAndTheMenuKeyReachEveryShortcutAndMenu)
{
    // Nothing focused: the menu key opens the panel's own menu (Options, About, Exit).
    EXPECT_TRUE(Press(Qt::Key_Menu));
    EXPECT_TRUE(Menus().mPopupMenuPellavoView->isVisible());
    Menus().mPopupMenuPellavoView->hide();

    // Tab through the groups up to the one with the shortcuts: its group menu.
    for (int tabs = 0; Finder().FocusedGroup() != mFirst; ++tabs) {
        // Bounds the loop, so a Tab that never reaches mFirst fails instead of spinning.
        ASSERT_LT(tabs, 7);
        EXPECT_TRUE(Press(Qt::Key_Tab));
    }
    EXPECT_TRUE(mFirst->mHasKeyboardFocus);
    EXPECT_TRUE(Press(Qt::Key_Menu));
    EXPECT_TRUE(Menus().mPopupMenuLinkGroup->isVisible());
    // GroupTag names the folder of the group the menu acts on.
    EXPECT_EQ(PanelMenus::GroupTag(Menus().mPopupMenuLinkGroup), mFirst->mGroup->mFolder);
    Menus().mPopupMenuLinkGroup->hide();

    // The arrows select its shortcuts; Shift+F10 opens the selected one's menu below it.
    Press(Qt::Key_Right);
    Press(Qt::Key_Right);
    // The two Right presses end on index 1, Beta's cell.
    EXPECT_EQ(mFirst->mSelectedIndex, 1);
    EXPECT_TRUE(Press(Qt::Key_F10, Qt::ShiftModifier));
    QMenu* itemMenu = Menus().mPopupMenuLinkItem;
    EXPECT_TRUE(itemMenu->isVisible());
    EXPECT_EQ(PanelMenus::GroupTag(itemMenu), mFirst->mGroup->mFolder);
    // The item menu carries the selected index in its Delete entry's tag.
    EXPECT_EQ(PanelMenus::Tag(Menus().mMenuItemDeleteLinkItem), 1);
    const Views::TRect cell = mFirst->GetCellRect(1);
    // The menu opens at the cell's bottom-left corner, mapped from client to screen coordinates.
    EXPECT_EQ(itemMenu->pos(), mForm->Client()->mapToGlobal(QPoint(cell.Left, cell.Bottom)));
    itemMenu->hide();

    // Shift+Tab goes back and leaves the shortcut.
    EXPECT_TRUE(Press(Qt::Key_Backtab, Qt::ShiftModifier));
    EXPECT_FALSE(mFirst->mHasKeyboardFocus);
    EXPECT_EQ(mFirst->mSelectedIndex, -1);
}

TEST_F(PanelKeyboardTest, KeysWithCtrlOrAltAreLeftToOthers)
{
    Type("b");
    // Ctrl+Z with its control-character text, Alt+A and F5 all come back unaccepted, and none of
    // them changes the query "b".
    EXPECT_FALSE(Press(Qt::Key_Z, Qt::ControlModifier, QStringLiteral("\x1a")));
    EXPECT_FALSE(Press(Qt::Key_A, Qt::AltModifier, QStringLiteral("a")));
    EXPECT_FALSE(Press(Qt::Key_F5));
    EXPECT_EQ(Finder().Query(), "b");
}

} // namespace
} // namespace Pellavo::Forms
