#pragma once

// The panel as the accessible tree of its painted groups sees it: the groups in reading
// order with their culture names, the commands a screen reader runs on them, and the changes
// the tree must hear of (groups added or removed, shortcuts read again, the keyboard's moves).
// Nothing is made or sent until an assistive technology asks.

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
    QString GroupName(int position) const override;
    QString GroupDescription(int count) const override;
    void LaunchShortcut(Views::LinkGroupView* view, int index) override;
    void OpenShortcutMenu(Views::LinkGroupView* view, int index) override;
    void OpenGroupMenu(Views::LinkGroupView* view) override;
    void Attach(Views::AccessiblePanelClient* accessible) override;

    /** The root view's children changed. */
    void GroupsChanged();
    /** The view's shortcuts were read again. */
    void GroupReloaded(Views::LinkGroupView* view);
    /** After a key: the query field's text, and the focus on the selected shortcut or the
        focused group, when they changed. */
    void KeyboardChanged();

private:
    IPanelHost& mPanel;
    PanelKeyboard& mKeyboard;
    Settings::ICultureManager& mCulture;
    Views::AccessiblePanelClient* mAccessible = nullptr;
    // What the last key left, to announce only changes.
    Views::PanelFinder::Target mLastSelection;
    Views::LinkGroupView* mLastFocus = nullptr;
    QString mLastQuery;
};

} // namespace Pellavo::Forms
