#pragma once

// Outside changes of the data folder shown on the open panel: the folder, groups.txt and
// every group folder are watched, a burst of changes is applied once a short while after its
// first event, and only what changed is read again (one group, or the group list). Nothing
// is applied in the middle of a drag, a menu or a dialog: it waits for their end. The
// selection stays on its shortcut where that still exists.

#include "model/PathWatcher.h"
#include "model/PellavoModel.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

namespace Pellavo::Model {
class LinkGroupModel;
}

namespace Pellavo::Forms {

class IPanelHost;

class PanelReloader final : public QObject
{
public:
    /** How long after the first event of a burst it is applied. */
    static constexpr int kBurstMilliseconds = 200;

    /** isBusy answers whether a drag, a menu or a dialog is under way. Binds the model's and
        its groups' calls for lists that a save took in, and starts watching. */
    PanelReloader(IPanelHost& panel, std::function<bool()> isBusy);
    ~PanelReloader() override;

    PanelReloader(const PanelReloader&) = delete;
    PanelReloader& operator=(const PanelReloader&) = delete;

    /** Binds a group's call for a list its save took in: its view is laid out again. */
    void BindGroup(Model::LinkGroupModel* group);

    /** Groups and group lists read again because they changed on disk. */
    int ReloadCount() const { return mReloadCount; }
    /** Bursts applied (each after its wait), whether or not anything had changed. */
    int AppliedBursts() const { return mAppliedBursts; }
    /** Whether a burst waits for a drag, a menu or a dialog to end. */
    bool IsWaiting() const { return mWaiting; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnChanged(const QString& path);
    void Apply();
    void ReloadGroupList();
    void ReloadGroup(Model::LinkGroupModel* group);
    /** Views out for the groups that left, in for those that came, in the list's order. */
    void RemoveViewsOf(const Model::GroupListChange& change);
    void PutViewsInListOrder();
    /** Answers the watched paths whose file or folder was replaced since the last call. */
    QStringList WatchWhatTheModelHolds();
    void StopWaiting();

    IPanelHost& mPanel;
    std::function<bool()> mIsBusy;
    Model::PathWatcher mWatcher;
    QTimer mBurst;
    bool mListChanged = false;
    QSet<QString> mChangedGroups;
    bool mWaiting = false;
    // Groups a save took out of the list, kept until their views go at the next burst.
    std::vector<std::unique_ptr<Model::LinkGroupModel>> mLeaving;
    bool mViewsOutOfStep = false;
    int mReloadCount = 0;
    int mAppliedBursts = 0;
};

} // namespace Pellavo::Forms
