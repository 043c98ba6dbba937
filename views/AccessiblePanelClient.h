#pragma once

// The accessible interface of the widget the groups are painted on: its child widgets as Qt
// makes them, before them one list per group in reading order, and after them the
// notification the panel speaks through. The groups' and the
// shortcuts' interfaces are made only when a client asks for them, kept in Qt's cache by
// their group folder and shortcut file, and taken out of it when their group or shortcut
// goes, so that a client still holding one is answered with an error.

#include <QAccessibleWidget>
#include <QHash>
#include <QString>

#include <functional>

namespace Pellavo::Views {

class AccessibleAnnouncer;
class AccessibleGroup;
class IAccessiblePanel;
class LinkGroupView;

class AccessiblePanelClient final : public QAccessibleWidget
{
public:
    /** Attaches itself to the panel, which tells it of every change from then on. */
    AccessiblePanelClient(QWidget* client, IAccessiblePanel& panel);
    ~AccessiblePanelClient() override;

    AccessiblePanelClient(const AccessiblePanelClient&) = delete;
    AccessiblePanelClient& operator=(const AccessiblePanelClient&) = delete;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    /** The control or, where none is, the topmost group at the screen point. */
    QAccessibleInterface* childAt(int x, int y) const override;
    /** The selected shortcut, else the group with the keyboard's focus, else the widget's. */
    QAccessibleInterface* focusChild() const override;

    /** Groups were added or removed: the gone ones are announced and dropped, the new ones
        announced. */
    void GroupsChanged();
    /** The group's shortcuts were read again (added, removed, moved). */
    void GroupReloaded(const LinkGroupView* view);
    // A reader that holds the group's name hears the new one.
    void GroupRenamed(const LinkGroupView* view);
    /** The keyboard moved to shortcut index of the view, or to the group itself (-1). */
    void AnnounceFocus(LinkGroupView* view, int index);
    /** The panel is going: every group's interface is dropped and nothing is asked of it any
        more. */
    void Detach();
    /** Says text to the screen reader through the panel's notification. */
    void Say(const QString& text);

    /** The interface kept under key in ids; when there is none and make is set, the one
        create makes, handed to Qt's cache and kept. */
    static QAccessibleInterface* Cached(QHash<QString, QAccessible::Id>& ids, const QString& key,
                                        bool make,
                                        const std::function<QAccessibleInterface*()>& create);
    /** Sends the event about iface to the clients, when any listens. */
    static void Announce(QAccessibleInterface* iface, QAccessible::Event type);

    /** The widget the groups are painted on. */
    QWidget* Client() const { return widget(); }
    /** Whether a client has asked for a group, and so follows the groups. */
    bool IsAsked() const { return mIsAsked; }
    /** The panel while attached, else null. */
    IAccessiblePanel* Panel() const { return mPanel; }
    /** The live view of the group folder; hint is the last answer, kept by the caller, and
        taken as it is while no group was added or removed since. */
    LinkGroupView* FindView(const QString& folder, LinkGroupView*& hint, quint64& checked) const;
    /** The group's interface, made when make is set and there is none yet. */
    AccessibleGroup* GroupInterface(const LinkGroupView* view, bool make) const;
    /** The group's place among the groups in reading order, from 1; 0 when not there. */
    int ReadingPosition(const LinkGroupView* view) const;

private:
    void DropGroup(const QString& folder);
    AccessibleAnnouncer* Announcer() const;
    int GroupCount() const;

    IAccessiblePanel* mPanel;
    // Made on demand by const queries, so mutable; ids into Qt's cache, by group folder.
    mutable QHash<QString, QAccessible::Id> mGroups;
    // The notification, made with the first announcement or question for it.
    mutable QAccessible::Id mAnnouncer = 0;
    // Counts the changes of the group list, so that a group's interface knows when its view
    // must be looked up again.
    quint64 mGeneration = 1;
    mutable bool mIsAsked = false;
};

} // namespace Pellavo::Views
