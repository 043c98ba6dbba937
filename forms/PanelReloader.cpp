#include "forms/PanelReloader.h"

#include "forms/IPanelHost.h"
#include "model/LinkGroupModel.h"
#include "model/LinkItemModel.h"
#include "toolkit/logging/Log.h"
#include "views/LinkGroupView.h"
#include "views/PanelPictures.h"
#include "views/PellavoView.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>

#include <algorithm>
#include <utility>
#include <vector>

namespace Pellavo::Forms {

namespace Logging = Corvex::Common::Logging;

namespace {

/** The group views in stacking order; every child of the root is one. */
std::vector<Views::LinkGroupView*> GroupViews(const Views::PellavoView& root)
{
    std::vector<Views::LinkGroupView*> views;
    for (Views::IElementView* child : root.Children())
        views.push_back(static_cast<Views::LinkGroupView*>(child));
    return views;
}

Views::LinkGroupView* ViewOf(const Views::PellavoView& root, const Model::LinkGroupModel* group)
{
    for (Views::LinkGroupView* view : GroupViews(root)) {
        if (view->mGroup == group)
            return view;
    }
    return nullptr;
}

} // namespace

PanelReloader::PanelReloader(IPanelHost& panel, std::function<bool()> isBusy)
    : mPanel(panel), mIsBusy(std::move(isBusy))
{
    // One shot armed by the first event of a burst: nothing ticks while nothing changes.
    mBurst.setSingleShot(true);
    mBurst.setInterval(kBurstMilliseconds);
    connect(&mBurst, &QTimer::timeout, this, [this] { Apply(); });
    mWatcher.mOnChanged = [this](const QString& path) { OnChanged(path); };

    Model::PellavoModel& model = mPanel.Model();
    model.mOnTakenIn = [this](Model::GroupListChange& change) {
        // A save runs inside a command or a press, which may hold a view: the groups that
        // left stay alive, and the views change with the next burst, once nothing is under
        // way (and after the command that saved has made its own view).
        for (auto& group : change.removed)
            mLeaving.push_back(std::move(group));
        mViewsOutOfStep = true;
        if (!mBurst.isActive() && !mWaiting)
            mBurst.start(0);
    };
    for (const auto& group : model.Groups())
        BindGroup(group.get());
    WatchWhatTheModelHolds();
    // What changed between the read before the panel was made and the start of watching told
    // no one: every stamp is looked at once, as soon as the panel runs.
    mListChanged = true;
    for (const auto& group : model.Groups())
        mChangedGroups.insert(QFileInfo(group->mFolder).fileName());
    mBurst.start(0);
}

PanelReloader::~PanelReloader()
{
    StopWaiting();
    Model::GroupListChange leaving;
    leaving.removed = std::move(mLeaving);
    RemoveViewsOf(leaving);
    Model::PellavoModel& model = mPanel.Model();
    model.mOnTakenIn = nullptr;
    for (const auto& group : model.Groups()) {
        group->mOnTakenIn = nullptr;
    }
}

void PanelReloader::BindGroup(Model::LinkGroupModel* group)
{
    group->mOnTakenIn = [this, group] {
        if (Views::LinkGroupView* view = ViewOf(mPanel.RootView(), group))
            view->Refresh();
    };
}

QStringList PanelReloader::WatchWhatTheModelHolds()
{
    const Model::PellavoModel& model = mPanel.Model();
    QStringList paths{model.Root(), model.GroupsFilePath()};
    for (const auto& group : model.Groups()) {
        paths << group->mFolder << group->mFolder + QStringLiteral("/config.txt")
              << group->mSettings.FilePath;
    }
    return mWatcher.Watch(paths);
}

void PanelReloader::OnChanged(const QString& path)
{
    const Model::PellavoModel& model = mPanel.Model();
    if (path == model.Root() || path == model.GroupsFilePath()) {
        mListChanged = true;
    } else {
        // A group folder, or a file in one.
        const QFileInfo info(path);
        const bool isGroupFolder =
            info.absolutePath() == QFileInfo(model.Root()).absoluteFilePath();
        mChangedGroups.insert(isGroupFolder ? info.fileName()
                                            : QFileInfo(info.absolutePath()).fileName());
        // A group folder that went is a change of the list too.
        if (!info.exists())
            mListChanged = true;
    }
    if (!mBurst.isActive() && !mWaiting)
        mBurst.start();
}

void PanelReloader::Apply()
{
    if (mIsBusy && mIsBusy()) {
        // Ends of drags, menus and dialogs come as events; until one, nothing runs here.
        if (!mWaiting) {
            mWaiting = true;
            qApp->installEventFilter(this);
        }
        return;
    }
    StopWaiting();
    ++mAppliedBursts;
    const int reloadsBefore = mReloadCount;
    // The selection by its shortcut file, for the views that stay.
    struct Selected
    {
        Views::LinkGroupView* view;
        QString path;
    };
    std::vector<Selected> selected;
    for (Views::LinkGroupView* view : GroupViews(mPanel.RootView())) {
        if (view->mSelectedIndex >= 0 && view->mSelectedIndex < view->mGroup->Count())
            selected.push_back({view, view->mGroup->Item(view->mSelectedIndex)->mPath});
    }

    const bool viewsOutOfStep = std::exchange(mViewsOutOfStep, false);
    if (viewsOutOfStep) {
        Model::GroupListChange leaving;
        leaving.removed = std::move(mLeaving);
        mLeaving.clear();
        RemoveViewsOf(leaving);
        PutViewsInListOrder();
    }
    if (mListChanged)
        ReloadGroupList();
    for (const QString& name : std::exchange(mChangedGroups, {})) {
        if (Model::LinkGroupModel* group = mPanel.Model().GroupOfFolderName(name))
            ReloadGroup(group);
    }
    mListChanged = false;

    // Files replaced by a rename are watched anew, new group folders for the first time. A
    // group folder replaced whole (a restore, some sync engines) is read again: nothing
    // told of what changed in the new one.
    for (const QString& path : WatchWhatTheModelHolds()) {
        const QFileInfo info(path);
        if (info.absolutePath() != QFileInfo(mPanel.Model().Root()).absoluteFilePath())
            continue;
        if (Model::LinkGroupModel* group = mPanel.Model().GroupOfFolderName(info.fileName()))
            ReloadGroup(group);
    }
    // What the panel wrote itself comes back as a burst too: nothing to show then.
    if (mReloadCount == reloadsBefore && !viewsOutOfStep)
        return;
    const std::vector<Views::LinkGroupView*> views = GroupViews(mPanel.RootView());
    for (const Selected& each : selected) {
        if (std::find(views.begin(), views.end(), each.view) == views.end())
            continue;
        const Model::LinkGroupModel* group = each.view->mGroup;
        each.view->mSelectedIndex = group->IndexOf(group->ItemOfPath(each.path));
    }
    mPanel.InvalidateClient();
}

void PanelReloader::ReloadGroupList()
{
    Model::GroupListChange change = mPanel.Model().ReloadGroupsIfChanged();
    if (!change.changed)
        return;
    ++mReloadCount;
    RemoveViewsOf(change);
    PutViewsInListOrder();
    Logging::LogInf("PanelReloader::Apply", "Reloaded the group list after an outside change");
}

void PanelReloader::ReloadGroup(Model::LinkGroupModel* group)
{
    if (!group->ReloadIfChanged())
        return;
    ++mReloadCount;
    // The view reads every setting, the name and the background included, as it reloads.
    if (Views::LinkGroupView* view = ViewOf(mPanel.RootView(), group))
        view->Refresh();
    Logging::LogInf("PanelReloader::Apply", "Reloaded group ", group->LogName(),
                    " after an outside change");
}

void PanelReloader::RemoveViewsOf(const Model::GroupListChange& change)
{
    for (const auto& group : change.removed) {
        if (Views::LinkGroupView* view = ViewOf(mPanel.RootView(), group.get()))
            mPanel.RootView().RemoveChild(view);
    }
    mPanel.InvalidateClient();
}

void PanelReloader::PutViewsInListOrder()
{
    Views::PellavoView& root = mPanel.RootView();
    const auto& groups = mPanel.Model().Groups();
    bool changed = false;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        Model::LinkGroupModel* group = groups[i].get();
        const std::vector<Views::LinkGroupView*> views = GroupViews(root);
        if (i < views.size() && views[i]->mGroup == group)
            continue;
        changed = true;
        // A view that stays is moved, never taken out: a screen reader keeps its place.
        if (Views::LinkGroupView* existing = ViewOf(root, group))
            root.MoveChild(existing, i);
        else
            root.InsertChild(i, mPanel.CreateLinkGroupView(group));
    }
    if (!changed)
        return;
    root.UpdateLayout();
    mPanel.InvalidateClient();
}

bool PanelReloader::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Hide:
    case QEvent::MouseButtonRelease:
    case QEvent::Drop:
    case QEvent::DragLeave:
    case QEvent::WindowUnblocked:
    // A drag or a press given up with Esc, or when another window took over.
    case QEvent::KeyRelease:
    case QEvent::WindowDeactivate:
        // Looked at once the event is done with: the menu closed, the drop handled.
        if (!mBurst.isActive())
            mBurst.start(0);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void PanelReloader::StopWaiting()
{
    mBurst.setInterval(kBurstMilliseconds);
    if (!mWaiting)
        return;
    mWaiting = false;
    qApp->removeEventFilter(this);
}

} // namespace Pellavo::Forms
