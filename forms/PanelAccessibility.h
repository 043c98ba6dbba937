#pragma once

// The panel as a screen reader meets it, in one place: what the panel, its groups, shortcuts
// and query field are called, the commands a screen reader runs on them, the changes the tree
// must hear of (groups added or removed, shortcuts read again, the keyboard's moves), and the
// one way the panel says something (the panel opening, a query's matches, Esc). Nothing is
// made or sent until an assistive technology asks.

#include "views/IAccessiblePanel.h"
#include "views/PanelFinder.h"

namespace Pellavo::Settings {
class ICultureManager;
}

namespace Pellavo::Forms {

class IPanelHost;
class PanelKeyboard;

class PanelAccessibility final : public Views::IAccessiblePanel
{
public:
    PanelAccessibility(IPanelHost& panel, PanelKeyboard& keyboard,
                       Settings::ICultureManager& culture);
    /** Detaches the client's interface, which drops every group's. */
    ~PanelAccessibility() override;

    PanelAccessibility(const PanelAccessibility&) = delete;
    PanelAccessibility& operator=(const PanelAccessibility&) = delete;

    QWidget* Client() const override;
    Views::PellavoView& Root() const override;
    std::vector<Views::LinkGroupView*> GroupsInReadingOrder() const override;
    QString GroupName(const Views::LinkGroupView& view) const override;
    QString GroupDescription(int count) const override;
    QString ShortcutDescription(const Views::LinkGroupView& view, int index) const override;
    void Announce(const QString& text) override;
    void LaunchShortcut(Views::LinkGroupView* view, int index) override;
    void OpenShortcutMenu(Views::LinkGroupView* view, int index) override;
    void OpenGroupMenu(Views::LinkGroupView* view) override;
    void Attach(Views::AccessiblePanelClient* accessible) override;

    /** The root view's children changed. */
    void GroupsChanged();
    /** The view's shortcuts were read again. */
    void GroupReloaded(Views::LinkGroupView* view);
    void GroupRenamed(Views::LinkGroupView* view);
    /** After a key: the query field's text with the first match and their number, and the
        focus on the selected shortcut or the focused group, when they changed. */
    void KeyboardChanged();
    /** The panel became the active window: the reader's focus goes to the selected shortcut,
        else the first one (or the first group when it holds none). */
    void PanelActivated();
    /** Esc asks the panel to go. */
    void PanelHiding();
    /** Tab moved the focus: told even when it came back to where it was. */
    void Tabbed();

    /** The panel window's name: the program and how many groups it holds. */
    QString WindowName() const;
    /** The query field's name. */
    QString QueryFieldName() const;

private:
    /** What a query finds: its first match and their number, or that there is none. */
    QString QueryOutcome();
    bool IsListening() const;

    IPanelHost& mPanel;
    PanelKeyboard& mKeyboard;
    Settings::ICultureManager& mCulture;
    Views::AccessiblePanelClient* mAccessible = nullptr;
    // What the last key left, to announce only changes.
    Views::PanelFinder::Target mLastSelection;
    Views::LinkGroupView* mLastFocus = nullptr;
    bool mIsTabbed = false;
    QString mLastQuery;
};

} // namespace Pellavo::Forms
