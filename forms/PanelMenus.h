#pragma once

// The panel's four menus: a shortcut's, a group's (with the icon styles and the seven
// backgrounds), the background's, and the promotional one. Each menu and item carries a tag
// (its action's data) that remembers what the last opening was for: a menu the group (by its
// folder, which outlives no deletion), a shortcut item the shortcut's index, a background
// item its colour, a promotional item its entry.

#include <QString>

#include <vector>

namespace Pellavo::Settings {
class ICultureManager;
}
class QAction;
class QMenu;
class QPoint;
class QWidget;

namespace Pellavo::Views {
class LinkGroupView;
class PanelPictures;
} // namespace Pellavo::Views

namespace Pellavo::Forms {

struct AdItem;

class PanelMenus final
{
public:
    /** The menus and items are owned by owner (the panel). */
    explicit PanelMenus(QWidget* owner);

    PanelMenus(const PanelMenus&) = delete;
    PanelMenus& operator=(const PanelMenus&) = delete;

    /** The seven Background items: untranslated name, gradient picture, tag = colour index. */
    void BuildBackgroundMenu(const Views::PanelPictures& pictures);
    /** One promotional item per entry, in list order, tag = position; the hints are not used. */
    void BuildAdMenu(const std::vector<AdItem>& items);

    /** What the culture texts go to besides the menu items. */
    struct CultureTargets
    {
        QWidget* btnAdd = nullptr;
        QWidget* btnStick = nullptr;
        QString* emptyHint = nullptr;
        QString* emptyGroupHint = nullptr;
    };
    /** Applies the texts in the order of the localisation table, then Undo's. */
    void ApplyCultureTexts(Settings::ICultureManager& culture, const CultureTargets& targets);

    /** Checks the Background item whose tag is index and unchecks the others. */
    void CheckBackgroundMenuItem(int index);
    /** The icon style and Background check marks from the view's group settings. */
    void UpdateGroupMenuChecks(const Views::LinkGroupView* groupView);

    /** Remembers the view, titles the menu with the group's name, sets the check marks and
        pops the group menu up at screenPoint. */
    void OpenLinkGroupMenu(Views::LinkGroupView* groupView, const QPoint& screenPoint);
    /** Remembers the view and the index in the four items, enables "Open File Location" only
        for a target that exists, checks "Show Tooltip" by the shortcut's flag, pops up. */
    void OpenLinkItemMenu(Views::LinkGroupView* groupView, int index, const QPoint& screenPoint);
    /** Enables Undo only when there is something to undo, pops the background menu up. */
    void OpenPellavoViewMenu(const QPoint& screenPoint, bool canUndo);
    void OpenAdMenu(const QPoint& screenPoint);

    /** A menu's or item's tag (its action's data); 0 when none was set. */
    static qintptr Tag(const QAction* action);
    static qintptr Tag(const QMenu* menu);
    static void SetTag(QAction* action, qintptr tag);
    static void SetTag(QMenu* menu, qintptr tag);
    /** A group menu's tag: the folder of the view's group. */
    static void SetGroupTag(QMenu* menu, const Views::LinkGroupView* groupView);
    static QString GroupTag(const QMenu* menu);

    /** The folder of the group that the group menu and the shortcut menu were last opened
        for; empty when none. */
    QString LinkGroupMenuGroup() const;
    QString LinkItemMenuGroup() const;
    /** The group menu's group was deleted: its items have no target any more. */
    void ForgetLinkGroupMenuGroup();

    QMenu* mPopupMenuLinkItem;
    QAction* mMenuItemOpenFileLocation;
    QAction* mMenuItemShowToolTip;
    QAction* mMenuItemLinkItemOpenProperties;
    QAction* mMenuItemDeleteLinkItem;

    QMenu* mPopupMenuLinkGroup;
    QAction* mMenuItemRenameGroup;
    QMenu* mMenuItemGroupIconStyle;
    QAction* mMenuItemIconStyleLarge;
    QAction* mMenuItemIconStyleLargeWithText;
    QAction* mMenuItemIconStyleSmall;
    QMenu* mMenuItemGroupBackground;
    QAction* mMenuItemDeleteGroup;

    QMenu* mPopupMenuPellavoView;
    QAction* mMenuItemOptions;
    QAction* mMenuItemAbout;
    QAction* mMenuItemUndo;
    QAction* mMenuItemExitApplication;

    QMenu* mPopupMenuAd;

    /** The Background items in colour order, and the promotional items in entry order. */
    std::vector<QAction*> mBackgroundItems;
    std::vector<QAction*> mAdMenuItems;
};

} // namespace Pellavo::Forms
