// The painted panel's accessible interface: the groups before the child widgets.

#include "views/AccessiblePanelClient.h"

#include "model/LinkGroupModel.h"
#include "views/AccessibleAnnouncer.h"
#include "views/AccessibleGroup.h"
#include "views/AccessibleShortcut.h"
#include "views/IAccessiblePanel.h"
#include "views/LinkGroupView.h"
#include "views/PellavoView.h"

#include <QSet>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace Pellavo::Views {

namespace {

QString FolderOf(const LinkGroupView* view)
{
    // An empty folder makes GroupInterface refuse to make an interface.
    return view != nullptr && view->mGroup != nullptr ? view->mGroup->mFolder : QString();
}

} // namespace

void AccessiblePanelClient::Announce(QAccessibleInterface* iface, QAccessible::Event type)
{
    // Only the interfaces a client asked for are announced: without one there are none.
    if (iface == nullptr)
        return;
    QAccessibleEvent event(iface, type);
    QAccessible::updateAccessibility(&event);
}

AccessiblePanelClient::AccessiblePanelClient(QWidget* client, IAccessiblePanel& panel)
    : QAccessibleWidget(client), mPanel(&panel)
{
    // Once attached, the panel calls back into GroupsChanged, GroupReloaded and the other
    // notifications.
    mPanel->Attach(this);
}

AccessiblePanelClient::~AccessiblePanelClient()
{
    Detach();
}

void AccessiblePanelClient::Detach()
{
    // Detach runs again from the destructor; a null mPanel keeps it from detaching a second time.
    if (mPanel != nullptr)
        mPanel->Attach(nullptr);
    mPanel = nullptr;
    QList<QAccessible::Id> ids = mGroups.values();
    mGroups.clear();
    if (mAnnouncer != 0)
        ids.append(std::exchange(mAnnouncer, 0));
    for (const QAccessible::Id id : ids)
        QAccessible::deleteAccessibleInterface(id);
}

int AccessiblePanelClient::GroupCount() const
{
    // The count is 0 once detached, so the child indexes then run straight into the widget's own
    // children.
    return mPanel != nullptr ? static_cast<int>(mPanel->Root().Children().size()) : 0;
}

AccessibleAnnouncer* AccessiblePanelClient::Announcer() const
{
    if (mPanel == nullptr)
        return nullptr;
    if (mAnnouncer == 0)
        mAnnouncer = QAccessible::registerAccessibleInterface(new AccessibleAnnouncer(*this));
    // The announcer is kept by id and fetched back from Qt's cache at each call.
    return static_cast<AccessibleAnnouncer*>(QAccessible::accessibleInterface(mAnnouncer));
}

void AccessiblePanelClient::Say(const QString& text)
{
    if (AccessibleAnnouncer* announcer = Announcer())
        announcer->Say(text);
}

int AccessiblePanelClient::childCount() const
{
    // The notification is there while the panel is.
    return GroupCount() + QAccessibleWidget::childCount() + (mPanel != nullptr ? 1 : 0);
}

QAccessibleInterface* AccessiblePanelClient::child(int index) const
{
    if (index < 0 || mPanel == nullptr)
        return index < 0 ? nullptr : QAccessibleWidget::child(index);
    const std::vector<LinkGroupView*> groups = mPanel->GroupsInReadingOrder();
    const auto count = static_cast<int>(groups.size());
    if (index < count)
        return GroupInterface(groups[static_cast<std::size_t>(index)], true);
    const int controls = QAccessibleWidget::childCount();
    // In the example, index 5 gives 5-3 = 2, equal to the control count, so the announcer is
    // returned; index 4 gives widget child 1.
    if (index - count == controls)
        return Announcer();
    return QAccessibleWidget::child(index - count);
}

int AccessiblePanelClient::indexOfChild(const QAccessibleInterface* child) const
{
    const int groups = GroupCount();
    if (const auto* group = dynamic_cast<const AccessibleGroup*>(child)) {
        const LinkGroupView* view = group->View();
        // ReadingPosition counts from 1 and returns 0 when the view is absent, so 0 becomes the -1
        // of an unknown child.
        return view != nullptr ? ReadingPosition(view) - 1 : -1;
    }
    if (dynamic_cast<const AccessibleAnnouncer*>(child) != nullptr)
        return mPanel != nullptr ? groups + QAccessibleWidget::childCount() : -1;
    const int index = QAccessibleWidget::indexOfChild(child);
    return index < 0 ? -1 : groups + index;
}

QAccessibleInterface* AccessiblePanelClient::childAt(int x, int y) const
{
    // The controls lie over the groups.
    for (int i = 0; i < QAccessibleWidget::childCount(); ++i) {
        QAccessibleInterface* control = QAccessibleWidget::child(i);
        // Control rects are already global, so the screen point is compared to them unconverted.
        if (control != nullptr && !control->state().invisible && control->rect().contains(x, y))
            return control;
    }
    if (mPanel == nullptr)
        return nullptr;
    const QPoint point = widget()->mapFromGlobal(QPoint(x, y));
    if (!widget()->rect().contains(point))
        return nullptr;
    IElementView* hit = mPanel->Root().HitTest(point.x(), point.y());
    // HitTest returns the root itself when no group lies under the point.
    if (hit == nullptr || hit == &mPanel->Root())
        return nullptr;
    return GroupInterface(static_cast<LinkGroupView*>(hit), true);
}

QAccessibleInterface* AccessiblePanelClient::focusChild() const
{
    if (mPanel != nullptr) {
        // Groups are visited in the root's own order, not reading order. Within each group a valid
        // selection is checked before keyboard focus.
        for (IElementView* child : mPanel->Root().Children()) {
            auto* view = static_cast<LinkGroupView*>(child);
            if (view->mSelectedIndex >= 0 && view->mSelectedIndex < view->GetLinkCount()) {
                if (AccessibleGroup* group = GroupInterface(view, true))
                    return group->ShortcutInterface(view->mSelectedIndex, true);
            }
            if (view->mHasKeyboardFocus)
                return GroupInterface(view, true);
        }
    }
    return QAccessibleWidget::focusChild();
}

LinkGroupView* AccessiblePanelClient::FindView(const QString& folder, LinkGroupView*& hint,
                                               quint64& checked) const
{
    if (mPanel == nullptr)
        return nullptr;
    if (checked == mGeneration)
        return hint;
    // The hint is reset before the search, so a folder with no view yields null, and that null is
    // kept too until the next change.
    hint = nullptr;
    for (IElementView* child : mPanel->Root().Children()) {
        auto* view = static_cast<LinkGroupView*>(child);
        if (FolderOf(view) == folder) {
            hint = view;
            break;
        }
    }
    checked = mGeneration;
    return hint;
}

AccessibleGroup* AccessiblePanelClient::GroupInterface(const LinkGroupView* view, bool make) const
{
    const QString folder = FolderOf(view);
    if (folder.isEmpty() || mPanel == nullptr)
        return nullptr;
    return static_cast<AccessibleGroup*>(Cached(mGroups, folder, make, [this, &folder] {
        // The first group interface made marks the client as following the groups, which turns on
        // the ObjectCreated announcements in GroupsChanged.
        mIsAsked = true;
        return new AccessibleGroup(*this, folder);
    }));
}

QAccessibleInterface*
AccessiblePanelClient::Cached(QHash<QString, QAccessible::Id>& ids, const QString& key, bool make,
                              const std::function<QAccessibleInterface*()>& create)
{
    const auto known = ids.constFind(key);
    if (known != ids.constEnd())
        return QAccessible::accessibleInterface(*known);
    if (!make)
        return nullptr;
    // create runs only when the key is missing and make is set.
    QAccessibleInterface* made = create();
    // Qt's cache owns it from here on; it is dropped by its id.
    ids.insert(key, QAccessible::registerAccessibleInterface(made));
    return made;
}

int AccessiblePanelClient::ReadingPosition(const LinkGroupView* view) const
{
    if (mPanel == nullptr || view == nullptr)
        return 0;
    const std::vector<LinkGroupView*> groups = mPanel->GroupsInReadingOrder();
    const auto at = std::find(groups.begin(), groups.end(), view);
    // For example, the third group in reading order yields 3.
    return at == groups.end() ? 0 : static_cast<int>(at - groups.begin()) + 1;
}

void AccessiblePanelClient::GroupsChanged()
{
    if (mPanel == nullptr)
        return;
    // Bumping the generation first makes every group look up its view again, including during the
    // destroyed events sent below.
    ++mGeneration;
    QSet<QString> live;
    for (IElementView* child : mPanel->Root().Children())
        live.insert(FolderOf(static_cast<LinkGroupView*>(child)));
    const QList<QString> known = mGroups.keys();
    for (const QString& folder : known) {
        if (!live.contains(folder))
            DropGroup(folder);
    }
    // A new group is announced only to a client that has asked for groups.
    if (!mIsAsked)
        return;
    for (IElementView* child : mPanel->Root().Children()) {
        auto* view = static_cast<LinkGroupView*>(child);
        // Any live group without an interface is made and announced, including one that existed
        // before but was never asked for.
        if (!mGroups.contains(FolderOf(view)))
            Announce(GroupInterface(view, true), QAccessible::ObjectCreated);
    }
}

void AccessiblePanelClient::DropGroup(const QString& folder)
{
    // Only called with a folder found in mGroups. The event goes out before the interface is
    // deleted.
    const QAccessible::Id id = mGroups.take(folder);
    if (auto* group = static_cast<AccessibleGroup*>(QAccessible::accessibleInterface(id)))
        group->AnnounceGone();
    QAccessible::deleteAccessibleInterface(id);
}

void AccessiblePanelClient::GroupReloaded(const LinkGroupView* view)
{
    // A group that was never asked for has no interface and no baseline of paths, so nothing is
    // announced for it.
    if (AccessibleGroup* group = GroupInterface(view, false))
        group->Reload();
}

void AccessiblePanelClient::GroupRenamed(const LinkGroupView* view)
{
    // A group without an interface yields null, which Announce ignores.
    Announce(GroupInterface(view, false), QAccessible::NameChanged);
}

void AccessiblePanelClient::AnnounceFocus(LinkGroupView* view, int index)
{
    // Interfaces are made here even if no client asked, so a focus move is always announced.
    AccessibleGroup* group = GroupInterface(view, true);
    if (group == nullptr)
        return;
    if (index < 0) {
        Announce(group, QAccessible::Focus);
        return;
    }
    if (AccessibleShortcut* shortcut = group->ShortcutInterface(index, true))
        Announce(shortcut, QAccessible::Focus);
}

} // namespace Pellavo::Views
