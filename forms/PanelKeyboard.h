#pragma once

// The panel's keyboard: typed text filters the shortcuts of every group (type to find),
// arrows move the selection, Enter starts it, Esc clears the query and then hides the panel,
// Tab moves between groups, and the menu key or Shift+F10 opens the menu of the selection
// or of the focused group. The panel forwards its key presses here.

#include "toolkit/lang/CallableSlot.h"
#include "views/PanelFinder.h"

class QKeyEvent;

namespace Pellavo::Views {
class LinkGroupView;
class PellavoView;
} // namespace Pellavo::Views

namespace Pellavo::Forms {

class FindField;
class IPanelHost;

class PanelKeyboard final
{
public:
    /** The field showing the query is made on the panel's client area. */
    PanelKeyboard(IPanelHost& panel, Views::PellavoView& root);

    PanelKeyboard(const PanelKeyboard&) = delete;
    PanelKeyboard& operator=(const PanelKeyboard&) = delete;

    /** A key went down on the panel (TMainForm::FormKeyDown); answers whether it was one of
        the panel's keys. Keys with Ctrl, Alt or Meta are left to others. */
    bool KeyPress(QKeyEvent* event);
    /** Text an input method committed: appended to the query. */
    void InputMethodCommit(const QString& text);
    /** Clears the query, the selection and the focus frame. */
    void Reset();

    /** Places the query field at the bottom, left of the stick button. */
    void PlaceField();

    /** Starts shortcut index of the view as a click does: the panel is asked to go, the
        target starts, the query is cleared. */
    void LaunchShortcut(Views::LinkGroupView* view, int index);
    /** Opens the menu of shortcut index below its cell, or the group's menu in its corner. */
    void OpenShortcutMenu(Views::LinkGroupView* view, int index);
    void OpenGroupMenu(Views::LinkGroupView* view);

    /** A key or an input method changed (or may have changed) the query, the selection or
        the focused group. */
    Corvex::Lang::CallableSlot<void()> mOnChanged;
    /** Esc, with no query left, is about to ask the panel to go. */
    Corvex::Lang::CallableSlot<void()> mOnHiding;
    /** Tab or Shift+Tab moved the focus (to the same group, where there is only one). */
    Corvex::Lang::CallableSlot<void()> mOnTab;

    Views::PanelFinder& Finder() { return mFinder; }
    FindField* Field() const { return mField; }

private:
    void SetQuery(const QString& query);
    void Launch();
    void ShowContextMenu();

    IPanelHost& mPanel;
    Views::PanelFinder mFinder;
    FindField* mField;
};

} // namespace Pellavo::Forms
