// The panel's side of its accessible tree.

#include "forms/PanelAccessibility.h"

#include "forms/FindField.h"
#include "forms/IPanelHost.h"
#include "forms/PanelKeyboard.h"
#include "model/LinkGroupModel.h"
#include "model/LinkItemModel.h"
#include "settings/ICultureManager.h"
#include "toolkit/logging/Log.h"
#include "toolkit/logging/ScopeTrace.h"
#include "views/AccessiblePanelClient.h"
#include "views/LinkGroupView.h"
#include "views/PellavoView.h"

#include <QAccessible>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QWidget>

#include <algorithm>
#include <utility>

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

QString PanelAccessibility::GroupName(const Views::LinkGroupView& view) const
{
    // By the name the user gave it; else by its place in reading order, from 1.
    if (view.mGroup != nullptr && !view.mGroup->Title().isEmpty())
        return view.mGroup->Title();
    const std::vector<Views::LinkGroupView*> groups = GroupsInReadingOrder();
    const auto at = std::find(groups.begin(), groups.end(), &view);
    const auto position = at == groups.end() ? 0 : static_cast<int>(at - groups.begin()) + 1;
    return mCulture.GetText(L"MainWindow_Accessible_GroupName").arg(position);
}

QString PanelAccessibility::GroupDescription(int count) const
{
    return mCulture.GetText(L"MainWindow_Accessible_GroupShortcuts").arg(count);
}

QString PanelAccessibility::ShortcutDescription(const Views::LinkGroupView& view, int index) const
{
    if (view.mGroup == nullptr || index < 0 || index >= view.mGroup->Count())
        return {};
    // A target that is no file here (gone, or an address) has no kind to tell.
    const QFileInfo target(view.mGroup->Item(index)->Target());
    if (target.filePath().isEmpty() || !target.exists())
        return {};
    if (target.isDir())
        return mCulture.GetText(L"MainWindow_Accessible_Folder");
    const QMimeType type = QMimeDatabase().mimeTypeForFile(target);
    if (target.isExecutable() || type.inherits(QStringLiteral("application/x-desktop")))
        return mCulture.GetText(L"MainWindow_Accessible_Application");
    QString kind = type.comment();
    if (!kind.isEmpty())
        kind[0] = kind[0].toUpper();
    return kind;
}

void PanelAccessibility::Announce(const QString& text)
{
    if (!IsListening())
        return;
    if (mAccessible == nullptr)
        QAccessible::queryAccessibleInterface(Client());
    if (mAccessible != nullptr)
        mAccessible->Say(text);
}

bool PanelAccessibility::IsListening() const
{
    // Qt makes the panel's own interface for its enabled-state events, asked or not; only a
    // listening client or one that asked for the groups is told anything.
    return QAccessible::isActive() || (mAccessible != nullptr && mAccessible->IsAsked());
}

QString PanelAccessibility::WindowName() const
{
    const auto count = static_cast<int>(Root().Children().size());
    return count == 1 ? mCulture.GetText(L"MainWindow_Accessible_PanelOneGroup")
                      : mCulture.GetText(L"MainWindow_Accessible_PanelGroups").arg(count);
}

QString PanelAccessibility::QueryFieldName() const
{
    return mCulture.GetText(L"MainWindow_Accessible_QueryField");
}

QString PanelAccessibility::QueryOutcome()
{
    Views::PanelFinder& finder = mKeyboard.Finder();
    const Views::PanelFinder::Target first = finder.LaunchTarget();
    if (first.view == nullptr)
        return mCulture.GetText(L"MainWindow_Accessible_NoMatch");
    int count = 0;
    for (Views::LinkGroupView* view : GroupsInReadingOrder()) {
        for (int i = 0; i < view->GetLinkCount(); ++i)
            count += view->IsMatch(i) ? 1 : 0;
    }
    const QString name = first.view->mGroup->Item(first.index)->DisplayName();
    return count == 1 ? mCulture.GetText(L"MainWindow_Accessible_OneMatch").arg(name)
                      : mCulture.GetText(L"MainWindow_Accessible_Matches").arg(name).arg(count);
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
    // The window's name counts the groups.
    if (QAccessible::isActive()) {
        QAccessibleEvent event(Client()->window(), QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

void PanelAccessibility::PanelActivated()
{
    if (!QAccessible::isActive())
        return;
    Views::PanelFinder& finder = mKeyboard.Finder();
    if (finder.Selection().view == nullptr && finder.FocusedGroup() == nullptr)
        finder.MoveSelection(Views::PanelFinder::Move::Down);
    // Told again even where it did not move: the window around it is new to the reader. A
    // query cleared while the panel was away is no news.
    mLastSelection = {};
    mLastFocus = nullptr;
    mLastQuery = finder.Query();
    KeyboardChanged();
}

void PanelAccessibility::Tabbed()
{
    mIsTabbed = true;
}

void PanelAccessibility::PanelHiding()
{
    Announce(mCulture.GetText(L"MainWindow_Accessible_PanelHidden"));
}

void PanelAccessibility::GroupReloaded(Views::LinkGroupView* view)
{
    if (mAccessible != nullptr)
        mAccessible->GroupReloaded(view);
}

void PanelAccessibility::GroupRenamed(Views::LinkGroupView* view)
{
    if (mAccessible != nullptr)
        mAccessible->GroupRenamed(view);
}

void PanelAccessibility::KeyboardChanged()
{
    // One listening for the focus may not have asked for the panel yet.
    if (!IsListening())
        return;
    if (mAccessible == nullptr)
        QAccessible::queryAccessibleInterface(Client());
    const Views::PanelFinder& finder = mKeyboard.Finder();
    const QString query = finder.Query();
    QString news;
    if (query != mLastQuery) {
        QAccessibleTextUpdateEvent event(mKeyboard.Field(), 0, mLastQuery, query);
        QAccessible::updateAccessibility(&event);
        mLastQuery = query;
        news = query.isEmpty() ? mCulture.GetText(L"MainWindow_Accessible_QueryCleared")
                               : QueryOutcome();
    }
    const Views::PanelFinder::Target selection = finder.Selection();
    Views::LinkGroupView* focus = finder.FocusedGroup();
    const bool moved = selection.view != mLastSelection.view ||
                       selection.index != mLastSelection.index || focus != mLastFocus;
    mLastSelection = selection;
    mLastFocus = focus;
    if (moved && mAccessible != nullptr) {
        if (selection.view != nullptr)
            mAccessible->AnnounceFocus(selection.view, selection.index);
        else if (focus != nullptr)
            mAccessible->AnnounceFocus(focus, -1);
    } else if (std::exchange(mIsTabbed, false) && news.isEmpty()) {
        // Round to where it was (a single group): a reader says nothing of a focus that
        // stays, so what has it is said.
        if (selection.view != nullptr)
            news = selection.view->mGroup->Item(selection.index)->DisplayName();
        else if (focus != nullptr)
            news = GroupName(*focus);
    }
    mIsTabbed = false;
    // Last: a reader cuts what it is saying for what comes next, and the query's outcome
    // is what the key was for.
    Announce(news);
}

} // namespace Pellavo::Forms
