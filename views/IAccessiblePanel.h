#pragma once

// What the accessible tree of the painted groups asks of the panel: where it paints, the
// groups in reading order, what each group and shortcut is called, the commands a screen
// reader may run on them, and the one way the panel says something to a screen reader.

#include <QString>

#include <vector>

class QWidget;

namespace Pellavo::Views {

class AccessiblePanelClient;
class LinkGroupView;
class PellavoView;

class IAccessiblePanel
{
public:
    virtual ~IAccessiblePanel() = default;

    /** The widget the groups are painted on. */
    virtual QWidget* Client() const = 0;
    /** The root view, whose children are the groups in painting order. */
    virtual PellavoView& Root() const = 0;
    /** The groups in reading order, which is also their order in the tree. */
    virtual std::vector<LinkGroupView*> GroupsInReadingOrder() const = 0;
    /** The group's name, wherever a group is named to the user. */
    virtual QString GroupName(const LinkGroupView& view) const = 0;
    /** What a group holding count shortcuts is described as. */
    virtual QString GroupDescription(int count) const = 0;
    /** What shortcut index of the view is described as: the kind of its target, or nothing. */
    virtual QString ShortcutDescription(const LinkGroupView& view, int index) const = 0;
    /** Says text to the screen reader, whatever has its focus. */
    virtual void Announce(const QString& text) = 0;
    /** Starts shortcut index of the group as a click on it does. */
    virtual void LaunchShortcut(LinkGroupView* view, int index) = 0;
    /** Opens the context menu of shortcut index, or of the group. */
    virtual void OpenShortcutMenu(LinkGroupView* view, int index) = 0;
    virtual void OpenGroupMenu(LinkGroupView* view) = 0;
    /** The client's accessible interface was made (or, with null, is going); the panel tells
        it of changes from then on. */
    virtual void Attach(AccessiblePanelClient* accessible) = 0;

protected:
    IAccessiblePanel() = default;
    IAccessiblePanel(const IAccessiblePanel&) = default;
    IAccessiblePanel& operator=(const IAccessiblePanel&) = default;
};

} // namespace Pellavo::Views
