// A shortcut's accessible list item.

#include "views/AccessibleShortcut.h"

#include "model/LinkGroupModel.h"
#include "model/LinkItemModel.h"
#include "views/AccessibleGroup.h"
#include "views/AccessiblePanelClient.h"
#include "views/IAccessiblePanel.h"
#include "views/LinkGroupView.h"

#include <QWidget>

#include <algorithm>

namespace Pellavo::Views {

AccessibleShortcut::AccessibleShortcut(const AccessibleGroup& group, const QString& path)
    : AccessiblePaintedItem(QAccessible::ListItem), mGroup(group), mPath(path)
{}

int AccessibleShortcut::Index(LinkGroupView*& view) const
{
    // The view is handed back through the out-parameter so callers use the same view the index
    // refers to.
    view = mGroup.View();
    if (view == nullptr)
        return -1;
    const Model::LinkGroupModel& group = *view->mGroup;
    // The bound is the smaller of the two counts, so the index is valid for both model and view.
    const int count = std::min(group.Count(), view->GetLinkCount());
    // The cached index is reused while it still points at this path. After a move from 2 to 0 the
    // check fails and the loop finds 0.
    if (mIndex >= 0 && mIndex < count && group.Item(mIndex)->mPath == mPath)
        return mIndex;
    mIndex = -1;
    for (int i = 0; i < count; ++i) {
        if (group.Item(i)->mPath == mPath) {
            mIndex = i;
            break;
        }
    }
    return mIndex;
}

bool AccessibleShortcut::isValid() const
{
    LinkGroupView* view = nullptr;
    // mIsGoing keeps the interface valid between AnnounceGone and its deletion.
    return mIsGoing || Index(view) >= 0;
}

QWindow* AccessibleShortcut::window() const
{
    return mGroup.window();
}

QAccessibleInterface* AccessibleShortcut::parent() const
{
    return const_cast<AccessibleGroup*>(&mGroup);
}

QString AccessibleShortcut::text(QAccessible::Text t) const
{
    LinkGroupView* view = nullptr;
    const int index = Index(view);
    if (index < 0)
        return {};
    const IAccessiblePanel* panel = mGroup.Panel().Panel();
    switch (t) {
    case QAccessible::Name:
        // The caption the panel paints, also in the style that paints none.
        return view->mGroup->Item(index)->DisplayName();
    case QAccessible::Description:
        // Short: a reader says it after every name. The path is one action away.
        return panel != nullptr ? panel->ShortcutDescription(*view, index) : QString();
    default:
        return {};
    }
}

QRect AccessibleShortcut::rect() const
{
    LinkGroupView* view = nullptr;
    const int index = Index(view);
    if (index < 0)
        return {};
    // The cell rect in client coordinates is shifted by the client's global origin.
    const QRect cell = ToQRect(view->GetCellRect(index));
    return cell.translated(mGroup.Panel().Client()->mapToGlobal(QPoint(0, 0)));
}

QAccessible::State AccessibleShortcut::state() const
{
    QAccessible::State state;
    LinkGroupView* view = nullptr;
    const int index = Index(view);
    if (index < 0) {
        state.invalid = true;
        return state;
    }
    state.focusable = true;
    state.selectable = true;
    state.selected = view->mSelectedIndex == index;
    // Focus follows the selection alone, whether or not the group has keyboard focus.
    state.focused = state.selected;
    state.invisible = !mGroup.Panel().Client()->isVisible();
    return state;
}

QString AccessibleShortcut::WhereIsItAction()
{
    // The name is custom, listed after Qt's standard press and show-menu actions.
    return QStringLiteral("WhereIsIt");
}

QStringList AccessibleShortcut::actionNames() const
{
    return {pressAction(), showMenuAction(), WhereIsItAction()};
}

void AccessibleShortcut::doAction(const QString& actionName)
{
    LinkGroupView* view = nullptr;
    const int index = Index(view);
    IAccessiblePanel* panel = mGroup.Panel().Panel();
    // A gone shortcut or a detached panel ignores every action.
    if (index < 0 || panel == nullptr)
        return;
    if (actionName == pressAction())
        panel->LaunchShortcut(view, index);
    else if (actionName == showMenuAction())
        panel->OpenShortcutMenu(view, index);
    else if (actionName == WhereIsItAction())
        panel->Announce(view->mGroup->Item(index)->Target());
}

void AccessibleShortcut::AnnounceGone()
{
    // The flag precedes the event so the interface answers valid while clients handle it.
    mIsGoing = true;
    AccessiblePanelClient::Announce(this, QAccessible::ObjectDestroyed);
}

} // namespace Pellavo::Views
