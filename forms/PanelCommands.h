#pragma once

// Everything the user commands from the panel: the group, shortcut and background menu
// commands, the Add button, and the promotional label, button and menu. Each command acts on
// what the menu's tags remember from its last opening, changes the models (which save
// themselves) and asks the views to lay out and repaint.

#include "model/UndoStack.h"
#include "toolkit/lang/CallableSlot.h"
#include "views/Rect.h"

#include <QPoint>
#include <QString>

#include <optional>

class QAction;
class QDialog;

namespace Pellavo::Model {
class LinkGroupModel;
}

namespace Pellavo::Views {
class LinkGroupView;
}

namespace Pellavo::Forms {

struct AdItem;
class GroupTitleEditor;
class IPanelHost;
class PanelMenus;
struct PanelContext;

class PanelCommands final
{
public:
    /** The services come with the context; the views and the model through the panel. */
    PanelCommands(IPanelHost& panel, const PanelContext& context, PanelMenus& menus);

    ~PanelCommands();
    PanelCommands(const PanelCommands&) = delete;
    PanelCommands& operator=(const PanelCommands&) = delete;

    /** Shared by the three icon-style items; wasChecked is the item's mark before the click. */
    void MenuItemChangeIconStyleClick(QAction* item, bool wasChecked);
    void OnGroupBackgroundMenuItemClick(QAction* item);
    void mMenuItemDeleteGroupClick(QAction* item);
    /** Opens the in-place editor over the group's top strip; what it keeps becomes the
        group's name (OnGroupTitleKept). */
    void mMenuItemRenameGroupClick(QAction* item);
    /** Names the group in folder, when the panel still shows it; empty removes the name. */
    void OnGroupTitleKept(const QString& folder, const QString& title);
    /** The in-place editor of group names; null until a rename first opens it. */
    GroupTitleEditor* TitleEditor() const { return mTitleEditor; }
    void mMenuItemDeleteLinkItemClick(QAction* item);
    void mMenuItemOpenFileLocationClick(QAction* item);
    void mMenuItemShowToolTipClick(QAction* item);
    void mMenuItemLinkItemOpenPropertiesClick(QAction* item);
    void mMenuItemExitApplicationClick();
    void mMenuItemOptionsClick();
    void mMenuItemAboutClick();
    void mBtnAddClick();
    void mLbLinkClick();
    /** Pops the promotional menu up at screenPoint. */
    void mBtnShowAdMenuClick(const QPoint& screenPoint);
    void OnAdMenuItemClick(QAction* item);
    /** The background menu's Undo and Ctrl+Z: restores the last deleted group or shortcut
        from the Trash to its place; says so in a message when it cannot. */
    void mMenuItemUndoClick();
    /** Whether a deletion of this run can be undone. */
    bool CanUndo() const { return mUndo.CanUndo(); }

    /** The entry ShowAdLink(n) shows: n modulo the number of entries; none without entries. */
    static std::optional<int> AdIndex(int n, int count);
    /** Opens the entry's web address through the desktop; nothing for an index outside. */
    void OpenAdLink(int index);

    /** Shows the Options dialog, without owner, on its General or its About page. */
    void ShowOptionsDialog(bool aboutPage);
    /** The program's own properties of shortcut index, for desktops whose file manager offers
        none; a saved change shows at once (the target's icon and name are fetched again). */
    void ShowOwnProperties(Views::LinkGroupView* view, int index);

    /** Runs a dialog modally and answers its result; tests answer it themselves. */
    Corvex::Lang::CallableSlot<int(QDialog& dialog)> mExecDialog;
    /** The web address of a promotional entry. */
    Corvex::Lang::CallableSlot<QString(const AdItem& item)> mComposeAdUrl;

    /** Where the next new group goes, relative to its default position. */
    Views::TPoint mNewGroupOffset{20, 20};
    /** The entry the link label shows (its tag). */
    int mLbLinkTag = 0;

private:
    /** Shows a culture text in a message box through mExecDialog. */
    void ShowMessage(const wchar_t* key);
    /** The group view of a group, or of the group in a folder; null when none shows it. */
    Views::LinkGroupView* ViewOf(const Model::LinkGroupModel* group) const;
    Views::LinkGroupView* ViewOfFolder(const QString& folder) const;

    /** The view of the group a menu was opened for, when the panel still shows that group. */
    Views::LinkGroupView* LiveView(const QString& groupFolder, const char* function) const;
    /** The shortcut menu's view with a valid index from the item's tag, else null. */
    Views::LinkGroupView* LinkItemTarget(QAction* item, int& index, const char* function) const;

    IPanelHost& mPanel;
    const PanelContext& mContext;
    PanelMenus& mMenus;
    Model::UndoStack mUndo;
    /** Owned by the panel's client widget. */
    GroupTitleEditor* mTitleEditor = nullptr;
};

} // namespace Pellavo::Forms
