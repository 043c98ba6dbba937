// A group's accessible list and the announcements of its shortcuts' changes.

#include "views/AccessibleGroup.h"

#include "model/LinkGroupModel.h"
#include "model/LinkItemModel.h"
#include "views/AccessiblePanelClient.h"
#include "views/AccessibleShortcut.h"
#include "views/IAccessiblePanel.h"
#include "views/LinkGroupView.h"

#include <QSet>
#include <QWidget>

namespace Pellavo::Views {

// mOrder is the baseline the first Reload compares against; when the view is not found yet it
// stays empty, so every shortcut at that Reload counts as arrived.
AccessibleGroup::AccessibleGroup(const AccessiblePanelClient& panel, const QString& folder)
    : AccessiblePaintedItem(QAccessible::List), mPanel(panel), mFolder(folder)
{
    if (const LinkGroupView* view = View())
        mOrder = Paths(*view);
}

AccessibleGroup::~AccessibleGroup()
{
    // The ids are copied and the map emptied before any interface is deleted, so a lookup made
    // during a deletion finds no entry. Each shortcut holds a reference to this group, and
    // deleting them here keeps them from outliving it.
    const QList<QAccessible::Id> ids = mShortcuts.values();
    mShortcuts.clear();
    for (const QAccessible::Id id : ids)
        QAccessible::deleteAccessibleInterface(id);
}

LinkGroupView* AccessibleGroup::View() const
{
    // FindView reuses mView while the panel's group list is unchanged since mViewChecked, and
    // otherwise searches again by folder. A view whose model is null counts as gone.
    LinkGroupView* view = mPanel.FindView(mFolder, mView, mViewChecked);
    return view != nullptr && view->mGroup != nullptr ? view : nullptr;
}

bool AccessibleGroup::isValid() const
{
    // After AnnounceGone the interface stays valid even without a view, so the ObjectDestroyed
    // event refers to an interface that still answers.
    return mIsGoing || View() != nullptr;
}

QWindow* AccessibleGroup::window() const
{
    return mPanel.window();
}

QAccessibleInterface* AccessibleGroup::parent() const
{
    return const_cast<AccessiblePanelClient*>(&mPanel);
}

int AccessibleGroup::childCount() const
{
    const LinkGroupView* view = View();
    // This counts the view's links, which may differ from the model's count; ShortcutInterface
    // rejects an index beyond either.
    return view != nullptr ? view->GetLinkCount() : 0;
}

QAccessibleInterface* AccessibleGroup::child(int index) const
{
    return ShortcutInterface(index, true);
}

int AccessibleGroup::indexOfChild(const QAccessibleInterface* child) const
{
    const auto* shortcut = dynamic_cast<const AccessibleShortcut*>(child);
    LinkGroupView* view = nullptr;
    // The shortcut finds its own index by its path, and -1 means it is gone; the view it reports
    // back is not used here.
    return shortcut != nullptr ? shortcut->Index(view) : -1;
}

QAccessibleInterface* AccessibleGroup::childAt(int x, int y) const
{
    const LinkGroupView* view = View();
    if (view == nullptr)
        return nullptr;
    // The screen point is mapped into the client's coordinates, which GetLinkIndexByPos works in.
    // Its insertAfter output is not needed here.
    const QPoint point = mPanel.Client()->mapFromGlobal(QPoint(x, y));
    int insertAfter = 0;
    const int index = view->GetLinkIndexByPos(FromQPoint(point), insertAfter);
    return index >= 0 && index < view->GetLinkCount() ? ShortcutInterface(index, true) : nullptr;
}

QString AccessibleGroup::text(QAccessible::Text t) const
{
    const LinkGroupView* view = View();
    const IAccessiblePanel* panel = mPanel.Panel();
    if (view == nullptr || panel == nullptr)
        return {};
    switch (t) {
    case QAccessible::Name:
        return panel->GroupName(*view);
    case QAccessible::Description:
        // The description is built from the link count alone.
        return panel->GroupDescription(view->GetLinkCount());
    default:
        return {};
    }
}

QRect AccessibleGroup::rect() const
{
    const LinkGroupView* view = View();
    if (view == nullptr)
        return {};
    const QRect bounds = ToQRect(view->GetRect());
    // The view's rect is in client coordinates and is shifted by the client's global origin. For
    // example, a view at (10,20) on a client whose origin is at (100,200) gives (110,220).
    return bounds.translated(mPanel.Client()->mapToGlobal(QPoint(0, 0)));
}

QAccessible::State AccessibleGroup::state() const
{
    QAccessible::State state;
    const LinkGroupView* view = View();
    if (view == nullptr) {
        state.invalid = true;
        return state;
    }
    state.focusable = true;
    // The group reads as focused only while no shortcut is selected; with a selection, the
    // selected shortcut reports the focus instead.
    state.focused = view->mHasKeyboardFocus && view->mSelectedIndex < 0;
    state.invisible = !mPanel.Client()->isVisible();
    return state;
}

QStringList AccessibleGroup::actionNames() const
{
    return {showMenuAction()};
}

void AccessibleGroup::doAction(const QString& actionName)
{
    LinkGroupView* view = View();
    IAccessiblePanel* panel = mPanel.Panel();
    // Only the show-menu action is handled; any other name does nothing.
    if (view != nullptr && panel != nullptr && actionName == showMenuAction())
        panel->OpenGroupMenu(view);
}

QStringList AccessibleGroup::Paths(const LinkGroupView& view) const
{
    QStringList paths;
    // The model is dereferenced unchecked, which holds for callers that got the view from View(),
    // since it returns views with a model only.
    const Model::LinkGroupModel& group = *view.mGroup;
    paths.reserve(group.Count());
    for (int i = 0; i < group.Count(); ++i)
        paths.append(group.Item(i)->mPath);
    return paths;
}

AccessibleShortcut* AccessibleGroup::ShortcutInterface(int index, bool make) const
{
    const LinkGroupView* view = View();
    // Both counts are checked because the model is indexed by a position the view reported.
    if (view == nullptr || index < 0 || index >= view->GetLinkCount() ||
        index >= view->mGroup->Count())
        return nullptr;
    const QString& path = view->mGroup->Item(index)->mPath;
    // Interfaces are keyed by path, so an interface follows its shortcut when it moves. The lambda
    // borrows path only for the duration of the Cached call.
    return static_cast<AccessibleShortcut*>(AccessiblePanelClient::Cached(
        mShortcuts, path, make, [this, &path] { return new AccessibleShortcut(*this, path); }));
}

void AccessibleGroup::Reload()
{
    const LinkGroupView* view = View();
    if (view == nullptr)
        return;
    const QStringList paths = Paths(*view);
    const QSet<QString> now(paths.begin(), paths.end());
    QStringList kept;
    // kept holds the surviving paths in their old order. For example, mOrder [a,b,c] with paths
    // [c,a,d] gives kept [a,c], and b is dropped.
    for (const QString& path : std::as_const(mOrder)) {
        if (now.contains(path))
            kept.append(path);
        else
            DropShortcut(path);
    }
    const QSet<QString> before(mOrder.begin(), mOrder.end());
    QStringList arrived;
    QStringList order;
    // Continuing the example, order is [c,a] (survivors in the new order) and arrived is [d].
    for (const QString& path : paths) {
        if (before.contains(path))
            order.append(path);
        else
            arrived.append(path);
    }
    mOrder = paths;
    for (const QString& path : std::as_const(arrived))
        AccessiblePanelClient::Announce(
            ShortcutInterface(static_cast<int>(paths.indexOf(path)), true),
            QAccessible::ObjectCreated);
    // The shortcuts that stayed stand in another order: a move within the group.
    if (kept != order)
        AccessiblePanelClient::Announce(this, QAccessible::ObjectReorder);
}

void AccessibleGroup::DropShortcut(const QString& path)
{
    // take removes the entry; 0 means no interface was ever made for this path.
    const QAccessible::Id id = mShortcuts.take(path);
    if (id == 0)
        return;
    if (auto* shortcut = static_cast<AccessibleShortcut*>(QAccessible::accessibleInterface(id)))
        shortcut->AnnounceGone();
    QAccessible::deleteAccessibleInterface(id);
}

void AccessibleGroup::AnnounceGone()
{
    // The flag is set before the event, so a client asking isValid while handling it still gets
    // true.
    mIsGoing = true;
    AccessiblePanelClient::Announce(this, QAccessible::ObjectDestroyed);
}

} // namespace Pellavo::Views
