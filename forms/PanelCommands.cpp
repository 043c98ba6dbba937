// The panel's commands, each traced with the user-action line first.

#include "forms/PanelCommands.h"

#include "forms/AdItem.h"
#include "forms/AdItems.h"
#include "forms/GroupTitleEditor.h"
#include "forms/IPanelHost.h"
#include "forms/PanelContext.h"
#include "forms/PanelMenus.h"
#include "forms/ShortcutPropertiesDialog.h"
#include "forms/TOptionsForm.h"
#include "model/LinkGroupModel.h"
#include "model/LinkItemModel.h"
#include "model/PellavoModel.h"
#include "platform/shell/IDesktopShell.h"
#include "settings/ICultureManager.h"
#include "toolkit/logging/Log.h"
#include "toolkit/logging/ScopeTrace.h"
#include "views/LinkGroupView.h"
#include "views/PanelPictures.h"
#include "views/PellavoView.h"

#include <QAction>
#include <QDialog>
#include <QGuiApplication>
#include <QIcon>
#include <QMessageBox>

// The traced names are the panel's: the log reads as the window's handlers.
#define USER_COMMAND(function)                                                                     \
    SCOPE_TRACE(function);                                                                         \
    ::Corvex::Common::Logging::LogInf(function, ::Corvex::Common::Logging::kUserMarker)

namespace Pellavo::Forms {

namespace Logging = Corvex::Common::Logging;

// The dialog runner and the address composer start as the real ones and tests may replace either;
// the composer's lambda keeps a reference to the context, and the undo stack works on the panel's
// model.
PanelCommands::PanelCommands(IPanelHost& panel, const PanelContext& context, PanelMenus& menus)
    : mExecDialog([](QDialog& dialog) { return dialog.exec(); }),
      mComposeAdUrl(
          [&context](const AdItem& item) { return ComposeAdUrl(item, context.userSettings); }),
      mPanel(panel), mContext(context), mMenus(menus), mUndo(panel.Model())
{}

// The client widget owns the editor, so it is not deleted here; clearing its callback keeps a
// title kept later from calling into a destroyed object.
PanelCommands::~PanelCommands()
{
    // The editor lives on with the client widget a little longer.
    if (mTitleEditor != nullptr)
        mTitleEditor->mOnKeep = nullptr;
}

// An empty folder gives null without searching the root's children; either way a missing group is
// logged under the caller's name and the command does nothing.
Views::LinkGroupView* PanelCommands::LiveView(const QString& groupFolder,
                                              const char* function) const
{
    // The menu remembers its group by folder: a group deleted since the menu opened is no
    // target, and neither is a view made later in its place.
    Views::LinkGroupView* view = groupFolder.isEmpty() ? nullptr : ViewOfFolder(groupFolder);
    if (view == nullptr) {
        Logging::LogErr(function, "the menu's group is gone");
        return nullptr;
    }
    return view;
}

// index is written only when a view is found and the tag is within the group's shortcuts; with
// three shortcuts, tags 0 to 2 pass and tag 3 or -1 is logged and refused.
Views::LinkGroupView* PanelCommands::LinkItemTarget(QAction* item, int& index,
                                                    const char* function) const
{
    Views::LinkGroupView* view = LiveView(mMenus.LinkItemMenuGroup(), function);
    if (view == nullptr)
        return nullptr;
    const qintptr tag = PanelMenus::Tag(item);
    if (tag < 0 || tag >= view->mGroup->Count()) {
        Logging::LogErr(function, "no shortcut at index ", static_cast<long long>(tag));
        return nullptr;
    }
    index = static_cast<int>(tag);
    return view;
}

void PanelCommands::MenuItemChangeIconStyleClick(QAction* item, bool wasChecked)
{
    USER_COMMAND("TMainForm::MenuItemChangeIconStyleClick");
    // The action toggles its own mark on the click, so clicking the checked style would uncheck
    // it.
    if (wasChecked) {
        // Choosing the style the group has changes and saves nothing; the mark stays.
        item->setChecked(true);
        return;
    }
    Views::LinkGroupView* view =
        LiveView(mMenus.LinkGroupMenuGroup(), "TMainForm::MenuItemChangeIconStyleClick");
    if (view == nullptr)
        return;
    // The three items map to large without title, large with title, and small with title; any
    // other action returns before the group changes.
    bool isLarge = true;
    bool isTitleVisible = false;
    if (item == mMenus.mMenuItemIconStyleLarge) {
        isTitleVisible = false;
    } else if (item == mMenus.mMenuItemIconStyleLargeWithText) {
        isTitleVisible = true;
    } else if (item == mMenus.mMenuItemIconStyleSmall) {
        isLarge = false;
        isTitleVisible = true;
    } else {
        return;
    }
    view->mGroup->SetIconStyle(isLarge, isTitleVisible);
    // The menu's marks are set again from the group, so exactly the new style shows checked.
    mMenus.UpdateGroupMenuChecks(view);
}

void PanelCommands::OnGroupBackgroundMenuItemClick(QAction* item)
{
    USER_COMMAND("TMainForm::OnGroupBackgroundMenuItemClick");
    Views::LinkGroupView* view =
        LiveView(mMenus.LinkGroupMenuGroup(), "TMainForm::OnGroupBackgroundMenuItemClick");
    if (view == nullptr)
        return;
    // The action's tag selects the background entry.
    view->mGroup->SetBackground(
        Views::PanelPictures::BackgroundEntry(static_cast<int>(PanelMenus::Tag(item))));
}

void PanelCommands::mMenuItemDeleteGroupClick(QAction* /*item*/)
{
    USER_COMMAND("TMainForm::mMenuItemDeleteGroupClick");
    Views::LinkGroupView* view =
        LiveView(mMenus.LinkGroupMenuGroup(), "TMainForm::mMenuItemDeleteGroupClick");
    if (view == nullptr)
        return;
    Model::LinkGroupModel* group = view->mGroup;
    Logging::LogInf("TMainForm::mMenuItemDeleteGroupClick", "Deleting group ", group->LogName());
    // An edit open on this group's name is cancelled before the group goes.
    if (mTitleEditor != nullptr && mTitleEditor->Folder() == group->mFolder)
        mTitleEditor->Cancel();
    // The view leaves the root and the menu forgets its group before the model is handed to the
    // undo stack, so no later menu command finds this group.
    mPanel.RootView().RemoveChild(view);
    mMenus.ForgetLinkGroupMenuGroup();
    mUndo.DeleteGroup(group);
    mPanel.InvalidateClient();
}

void PanelCommands::mMenuItemRenameGroupClick(QAction* /*item*/)
{
    USER_COMMAND("TMainForm::mMenuItemRenameGroupClick");
    Views::LinkGroupView* view =
        LiveView(mMenus.LinkGroupMenuGroup(), "TMainForm::mMenuItemRenameGroupClick");
    // The editor is parented to the client widget, so there is nothing to open it on without one.
    if (view == nullptr || mPanel.Client() == nullptr)
        return;
    // The editor is made once and reused by every later rename; its callback passes back the
    // folder, not the view, so the kept title goes through a fresh lookup.
    if (mTitleEditor == nullptr) {
        mTitleEditor = new GroupTitleEditor(mPanel.Client());
        mTitleEditor->mOnKeep = [this](const QString& folder, const QString& title) {
            OnGroupTitleKept(folder, title);
        };
    }
    // Over the name as it is drawn, a little larger for the caret and the field's margins.
    const Views::TRect text = view->GetTitleTextRect();
    mTitleEditor->Open(view->mGroup->mFolder, view->mGroup->Title(),
                       Views::ToQRect(Views::InflateRect(text, 3, 1)), view->mTitleFont);
}

void PanelCommands::OnGroupTitleKept(const QString& folder, const QString& title)
{
    // The group may have been deleted while the editor was open, so it is found again by folder.
    Views::LinkGroupView* view = ViewOfFolder(folder);
    if (view == nullptr) {
        Logging::LogErr("TMainForm::OnGroupTitleKept", "the renamed group is gone");
        return;
    }
    Model::LinkGroupModel* group = view->mGroup;
    // A title that cleans to the current one changes, saves and logs nothing.
    if (Model::LinkGroupSettings::CleanTitle(title) == group->Title())
        return;
    // The old log name is taken before SetTitle changes it, so the log shows both names.
    const QString before = group->LogName();
    group->SetTitle(title);
    Logging::LogInf("TMainForm::OnGroupTitleKept", "Renamed group ", before, " to ",
                    group->LogName());
}

void PanelCommands::mMenuItemDeleteLinkItemClick(QAction* item)
{
    USER_COMMAND("TMainForm::mMenuItemDeleteLinkItemClick");
    int index = 0;
    Views::LinkGroupView* view =
        LinkItemTarget(item, index, "TMainForm::mMenuItemDeleteLinkItemClick");
    if (view == nullptr)
        return;
    // The undo stack takes the removal, so Undo can restore the shortcut to its place.
    mUndo.RemoveLink(view->mGroup, index);
    // Repainted where it was, laid out again without the shortcut, repainted where it is.
    view->Refresh();
}

void PanelCommands::mMenuItemOpenFileLocationClick(QAction* item)
{
    USER_COMMAND("TMainForm::mMenuItemOpenFileLocationClick");
    int index = 0;
    // Nothing opens when the menu's group or index is no longer valid.
    if (Views::LinkGroupView* view =
            LinkItemTarget(item, index, "TMainForm::mMenuItemOpenFileLocationClick"))
        view->mGroup->Item(index)->OpenFileLocation();
}

void PanelCommands::mMenuItemShowToolTipClick(QAction* item)
{
    USER_COMMAND("TMainForm::mMenuItemShowToolTipClick");
    int index = 0;
    Views::LinkGroupView* view =
        LinkItemTarget(item, index, "TMainForm::mMenuItemShowToolTipClick");
    if (view == nullptr)
        return;
    // The item toggled its own check mark on the click; the shortcut follows it.
    view->mGroup->Item(index)->mIsShowingToolTip = item->isChecked();
    // The new tooltip setting is written to the group's configuration at once.
    view->mGroup->SaveConfig();
}

void PanelCommands::mMenuItemLinkItemOpenPropertiesClick(QAction* item)
{
    USER_COMMAND("TMainForm::mMenuItemLinkItemOpenPropertiesClick");
    int index = 0;
    Views::LinkGroupView* view =
        LinkItemTarget(item, index, "TMainForm::mMenuItemLinkItemOpenPropertiesClick");
    if (view == nullptr)
        return;
    // When the item shows no properties itself, the program's own dialog is used instead.
    if (!view->mGroup->Item(index)->ShowProperties())
        ShowOwnProperties(view, index);
}

void PanelCommands::mMenuItemExitApplicationClick()
{
    USER_COMMAND("TMainForm::mMenuItemExitApplicationClick");
    mPanel.RequestExitApplication();
}

void PanelCommands::mMenuItemOptionsClick()
{
    USER_COMMAND("TMainForm::mMenuItemOptionsClick");
    ShowOptionsDialog(false);
}

void PanelCommands::mMenuItemAboutClick()
{
    USER_COMMAND("TMainForm::mMenuItemAboutClick");
    ShowOptionsDialog(true);
}

void PanelCommands::ShowOptionsDialog(bool aboutPage)
{
    // The dialog lives on the stack only while mExecDialog runs it modally; the hotkey may be
    // null.
    TOptionsForm dialog(&mContext.userSettings, &mContext.cultureManager);
    dialog.SetHotkey(mContext.hotkey);
    // Without the about flag the dialog opens on its default page.
    if (aboutPage)
        dialog.SetShowAboutPage(true);
    mExecDialog(dialog);
}

void PanelCommands::ShowOwnProperties(Views::LinkGroupView* view, int index)
{
    Model::LinkItemModel* item = view->mGroup->Item(index);
    // The folder is copied before the modal run, since the view may be gone when it returns.
    const QString groupFolder = view->mGroup->mFolder;
    ShortcutPropertiesDialog dialog(item->mPath, &mContext.cultureManager);
    // Above the panel, which stays on top of ordinary windows.
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
    mExecDialog(dialog);
    if (!dialog.IsSaved())
        return;
    // Events go on while the dialog is open: the group is checked again before it is touched.
    view = ViewOfFolder(groupFolder);
    // The item is touched only if the same group still shows it at the same index; a group
    // deleted, a shortcut removed or one moved into its place makes the save show nothing.
    if (view == nullptr || index >= view->mGroup->Count() || view->mGroup->Item(index) != item)
        return;
    // Empty icons are fetched again from the target on the next paint after Refresh.
    item->mLargeIcon = QIcon();
    item->mSmallIcon = QIcon();
    view->Refresh();
}

void PanelCommands::mBtnAddClick()
{
    USER_COMMAND("TMainForm::mBtnAddClick");
    // A group the model cannot make adds nothing.
    Model::LinkGroupModel* group = mPanel.Model().CreateGroup();
    if (group == nullptr)
        return;
    std::unique_ptr<Views::LinkGroupView> view = mPanel.CreateLinkGroupView(group);
    Views::TRect bounds = view->GetRect();
    // Each Add shifts its group from its default place by the current offset and then moves the
    // offset on by 20 in each direction: the first new group goes 20,20 off, the second 40,40, the
    // third 60,60.
    bounds.Left += mNewGroupOffset.x;
    bounds.Right += mNewGroupOffset.x;
    bounds.Top += mNewGroupOffset.y;
    bounds.Bottom += mNewGroupOffset.y;
    view->SetRect(bounds);
    mNewGroupOffset.x += 20;
    mNewGroupOffset.y += 20;
    mPanel.RootView().AddChild(std::move(view));
    // Layout runs after the view joins the root, and the whole client is then repainted.
    mPanel.RootView().UpdateLayout();
    mPanel.InvalidateClient();
}

void PanelCommands::mLbLinkClick()
{
    USER_COMMAND("TMainForm::mLbLinkClick");
    OpenAdLink(mLbLinkTag);
}

void PanelCommands::mBtnShowAdMenuClick(const QPoint& screenPoint)
{
    USER_COMMAND("TMainForm::mBtnShowAdMenuClick");
    mMenus.OpenAdMenu(screenPoint);
}

void PanelCommands::OnAdMenuItemClick(QAction* item)
{
    USER_COMMAND("TMainForm::OnAdMenuItemClick");
    // The action's tag is the entry's index in the list of promotional entries.
    OpenAdLink(static_cast<int>(PanelMenus::Tag(item)));
}

void PanelCommands::mMenuItemUndoClick()
{
    USER_COMMAND("TMainForm::mMenuItemUndoClick");
    using Kind = Model::UndoStack::Outcome::Kind;
    const Model::UndoStack::Outcome outcome = mUndo.Undo();
    // Nothing to undo is silent; only a failure tells the user.
    switch (outcome.kind) {
    case Kind::Nothing:
        return;
    case Kind::GroupRestored: {
        // The views stack in the order of the group list.
        mPanel.RootView().InsertChild(static_cast<std::size_t>(outcome.index),
                                      mPanel.CreateLinkGroupView(outcome.group));
        mPanel.RootView().UpdateLayout();
        mPanel.InvalidateClient();
        return;
    }
    case Kind::ShortcutRestored:
        // A restored shortcut is repainted only when its group is still shown.
        if (Views::LinkGroupView* view = ViewOf(outcome.group))
            view->Refresh();
        return;
    case Kind::Failed:
        // A restore the platform reports as gone gets its own message; any other failure gets the
        // general one.
        ShowMessage(outcome.reason == Platform::RestoreResult::Gone ? L"MainWindow_Msg_UndoGone"
                                                                    : L"MainWindow_Msg_UndoFailed");
        return;
    }
}

Views::LinkGroupView* PanelCommands::ViewOf(const Model::LinkGroupModel* group) const
{
    // Every child of the root is treated as a group view; the search is linear and the first match
    // wins.
    for (Views::IElementView* child : mPanel.RootView().Children()) {
        auto* view = static_cast<Views::LinkGroupView*>(child);
        if (view->mGroup == group)
            return view;
    }
    return nullptr;
}

Views::LinkGroupView* PanelCommands::ViewOfFolder(const QString& folder) const
{
    for (Views::IElementView* child : mPanel.RootView().Children()) {
        auto* view = static_cast<Views::LinkGroupView*>(child);
        // Views without a group are skipped, so they never match a folder.
        if (view->mGroup != nullptr && view->mGroup->mFolder == folder)
            return view;
    }
    return nullptr;
}

void PanelCommands::ShowMessage(const wchar_t* key)
{
    // The text comes from the culture manager by key, under the application's display name.
    const QString text = mContext.cultureManager.GetText(key);
    QMessageBox box(QMessageBox::Information, QGuiApplication::applicationDisplayName(), text,
                    QMessageBox::Ok);
    // Above the panel, which stays on top of ordinary windows.
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    mExecDialog(box);
}

std::optional<int> PanelCommands::AdIndex(int n, int count)
{
    // With no entries there is no index.
    if (count <= 0)
        return std::nullopt;
    // The edge window draws non-negative numbers; a negative one still lands in the list.
    return ((n % count) + count) % count;
}

void PanelCommands::OpenAdLink(int index)
{
    const std::vector<AdItem>& items = mContext.adItems;
    // An index outside the list or an unset composer opens nothing.
    if (index < 0 || index >= static_cast<int>(items.size()) || !mComposeAdUrl)
        return;
    Platform::IDesktopShell* shell = mContext.shell;
    if (shell == nullptr)
        return;
    // A web address is a target without a local path: the desktop opens it in the browser.
    Platform::LaunchTarget target;
    target.uri = mComposeAdUrl(items[static_cast<std::size_t>(index)]);
    // A composer that returns an empty address launches nothing.
    if (!target.uri.isEmpty())
        shell->Launch(target);
}

} // namespace Pellavo::Forms
