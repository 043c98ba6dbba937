// The panel's side of its accessible tree.

#include "forms/PanelAccessibility.h"

#include "forms/FindField.h"
#include "forms/IPanelHost.h"
#include "forms/PanelKeyboard.h"
#include "settings/ICultureManager.h"
#include "toolkit/logging/Log.h"
#include "toolkit/logging/ScopeTrace.h"
#include "views/AccessiblePanelClient.h"

#include <QAccessible>
#include <QWidget>

namespace Pellavo::Forms {

namespace Logging = Corvex::Common::Logging;

PanelAccessibility::PanelAccessibility(IPanelHost& panel, PanelKeyboard& keyboard,
                                       Settings::ICultureManager& culture)
    : mPanel(panel), mKeyboard(keyboard), mCulture(culture)
{}

PanelAccessibility::~PanelAccessibility()
{
    if (mAccessible != nullptr)
        mAccessible->Detach();
}

QWidget* PanelAccessibility::Client() const
{
    return mPanel.Client();
}

Views::PellavoView& PanelAccessibility::Root() const
{
    return mPanel.RootView();
}

std::vector<Views::LinkGroupView*> PanelAccessibility::GroupsInReadingOrder() const
{
    return mKeyboard.Finder().GroupsInReadingOrder();
}

QString PanelAccessibility::GroupName(int position) const
{
    return mCulture.GetText(L"MainWindow_Accessible_GroupName").arg(position);
}

QString PanelAccessibility::GroupDescription(int count) const
{
    return mCulture.GetText(L"MainWindow_Accessible_GroupShortcuts").arg(count);
}

void PanelAccessibility::LaunchShortcut(Views::LinkGroupView* view, int index)
{
    SCOPE_TRACE("PanelAccessibility::LaunchShortcut");
    Logging::LogInf("PanelAccessibility::LaunchShortcut", Logging::kUserMarker);
    mKeyboard.LaunchShortcut(view, index);
}

void PanelAccessibility::OpenShortcutMenu(Views::LinkGroupView* view, int index)
{
    SCOPE_TRACE("PanelAccessibility::OpenShortcutMenu");
    Logging::LogInf("PanelAccessibility::OpenShortcutMenu", Logging::kUserMarker);
    mKeyboard.OpenShortcutMenu(view, index);
}

void PanelAccessibility::OpenGroupMenu(Views::LinkGroupView* view)
{
    SCOPE_TRACE("PanelAccessibility::OpenGroupMenu");
    Logging::LogInf("PanelAccessibility::OpenGroupMenu", Logging::kUserMarker);
    mKeyboard.OpenGroupMenu(view);
}

void PanelAccessibility::Attach(Views::AccessiblePanelClient* accessible)
{
    mAccessible = accessible;
}

void PanelAccessibility::GroupsChanged()
{
    if (mAccessible != nullptr)
        mAccessible->GroupsChanged();
}

void PanelAccessibility::GroupReloaded(Views::LinkGroupView* view)
{
    if (mAccessible != nullptr)
        mAccessible->GroupReloaded(view);
}

void PanelAccessibility::KeyboardChanged()
{
    // Nothing is made or sent unless a client listens or has asked for the groups (Qt makes
    // the panel's own interface for its enabled-state events, asked or not); one listening
    // for the focus may not have asked for the panel yet.
    const bool asked = mAccessible != nullptr && mAccessible->IsAsked();
    if (!asked && !QAccessible::isActive())
        return;
    if (mAccessible == nullptr)
        QAccessible::queryAccessibleInterface(Client());
    const Views::PanelFinder& finder = mKeyboard.Finder();
    const QString& query = finder.Query();
    if (query != mLastQuery) {
        QAccessibleTextUpdateEvent event(mKeyboard.Field(), 0, mLastQuery, query);
        QAccessible::updateAccessibility(&event);
        mLastQuery = query;
    }
    const Views::PanelFinder::Target selection = finder.Selection();
    Views::LinkGroupView* focus = finder.FocusedGroup();
    const bool moved = selection.view != mLastSelection.view ||
                       selection.index != mLastSelection.index || focus != mLastFocus;
    mLastSelection = selection;
    mLastFocus = focus;
    if (!moved || mAccessible == nullptr)
        return;
    if (selection.view != nullptr)
        mAccessible->AnnounceFocus(selection.view, selection.index);
    else if (focus != nullptr)
        mAccessible->AnnounceFocus(focus, -1);
}

} // namespace Pellavo::Forms
