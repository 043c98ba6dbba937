#pragma once

// The root of the launcher's data: the ordered list of groups below the data root, recorded
// in groups.txt. The order is the stacking order of the group views, the last in front.
//
// Membership comes from the folders, order from the list: a folder directly below the root
// (not hidden, not a sync engine's) that holds a settings.txt or a shortcut file is a group,
// listed or not (the unlisted ones come last and are written into the list at once), and a
// group leaves only when its folder goes. A listed name whose folder has not come stays in
// the list, not shown, for a while; a missing, empty or damaged list removes nothing.

#include "model/SyncedList.h"
#include "platform/shell/FileStamp.h"
#include "platform/system/Trash.h"
#include "toolkit/common/WriteRoot.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Pellavo::Platform {
class IDesktopShell;
} // namespace Pellavo::Platform

namespace Pellavo::Model {

using Platform::IDesktopShell;

class LinkGroupModel;

/** What taking in the group list from disk changed. */
struct GroupListChange
{
    /** Whether the groups or their order changed. */
    bool changed = false;
    /** The groups that left the list, still alive: views of them go first. */
    std::vector<std::unique_ptr<LinkGroupModel>> removed;
};

class PellavoModel : private SyncedList::Owner
{
public:
    /** The shell is handed to every group and item (may be null). */
    explicit PellavoModel(IDesktopShell* shell = nullptr);
    ~PellavoModel() override;

    PellavoModel(const PellavoModel&) = delete;
    PellavoModel& operator=(const PellavoModel&) = delete;

    /** Sets mRoot (a trailing separator is dropped), then CreateDefaultGroupsIfNew. Every
        write stays inside the data root, links resolved. */
    void Open(const QString& root);
    /** The same, with every write confined to writeRoot instead (the application folder,
        so that a data root which is a link out of it is not written either). */
    void Open(const QString& root, Corvex::Common::WriteRoot writeRoot);
    /** Rebuilds the list from groups.txt and the group folders; entries that name no folder
        directly below the root are skipped, a name listed twice counts once. What an
        interrupted save left beside groups.txt is removed. A groups.txt that tells nothing
        (no bytes, no count) is damaged, not a list of no groups: every group folder is
        listed again in name order. */
    void LoadGroups();
    /** Takes the groups that another model, opened on the same root with the same write
        root, has loaded (on another thread, say) in place of LoadGroups; false, taking
        nothing, when the roots differ or the other model has another desktop. A model read
        without a desktop (before there was one) hands its groups over to this one's. */
    bool AdoptGroups(PellavoModel& loaded);
    /** Writes groups.txt from the list in one atomic write; false when refused. A list that
        someone else wrote since it was last read is taken in first (MergeLists), and
        mOnTakenIn is told what that changed. */
    bool SaveGroups();
    /** Takes in what changed below the root since the list was last read or written:
        groups.txt (merged as SaveGroups does; a sync engine's conflict copy of it merged into
        it first) and group folders that came or went. What this model wrote itself is no
        change. Groups are kept as they are, only added, dropped or reordered. */
    GroupListChange ReloadGroupsIfChanged();
    /** The group whose folder has that name, or null. */
    LinkGroupModel* GroupOfFolderName(const QString& name) const;
    /** The groups in stacking order, for reading. */
    const std::vector<std::unique_ptr<LinkGroupModel>>& Groups() const { return mGroups; }

    /** Creates a group folder named by the local time ("yyyyMMddhhmmsszzz", with "0"
        appended until free), appends it and saves the list. */
    LinkGroupModel* CreateGroup();
    /** Ensures the folder, loads it as a group, appends it, saves the list. Null when the
        name is no plain folder name. */
    LinkGroupModel* AddGroup(const QString& name);
    /** Takes the group out of the list, saves the list, releases it and moves its folder to
        the Trash, or removes it where there is none (a symbolic link is unlinked, never
        followed). Answers where in the Trash the folder went, when it went there. */
    std::optional<Platform::TrashedItem> DeleteGroup(LinkGroupModel* group);
    /** Loads the existing folder name below the root as a group, inserts it before position
        (beyond the end: at the end) and saves the list. Null when the name is no plain folder
        name or no folder stands there. */
    LinkGroupModel* InsertGroup(const QString& name, int position);
    /** The position of a group in the list, or -1. */
    int IndexOf(const LinkGroupModel* group) const;
    /** Moves the group to the end of the list and saves, unless it is there already. */
    void BringToFront(LinkGroupModel* group);
    /** On first run (no groups.txt and no group folder, so that a machine that gets its
        groups from another one's sync gets no presets besides) creates the six preset
        groups; returns whether it did. */
    bool CreateDefaultGroupsIfNew();
    /** The names groups.txt holds or will hold at the next save, shown or not, in order. */
    const QStringList& ListedNames() const { return mList.Order(); }
    /** The clock that names new groups and ages listed names whose folder is missing, in
        milliseconds since the epoch; the system's when unset. */
    std::function<qint64()> mNow;

    /** Full path of the data root, without a trailing separator. */
    const QString& Root() const { return mRoot; }
    /** Where the model and its groups may write. */
    const Corvex::Common::WriteRoot& GetWriteRoot() const { return mWriteRoot; }
    /** Path of groups.txt. */
    QString GroupsFilePath() const;

    /** Called when a save took in groups another writer added or dropped. The dropped ones
        come with it, alive, and are released after the call unless it keeps them. */
    std::function<void(GroupListChange& change)> mOnTakenIn;

private:
    SyncedList::Entries Shown() const override;
    void TakeInBeforeSave(const Platform::FileStamp& stamp) override;
    /** Merges groups.txt, whose stamp that is, into the list; a group whose folder is here
        keeps its place when the list drops it. */
    void TakeInStoredList(const Platform::FileStamp& stamp);
    /** mGroups anew from the list and the group folders (SyncedList::Arrange); the groups
        that went are handed out alive. Answers whether unlisted folders came. */
    bool Rebuild(const QSet<QString>& folders, bool keepGroups, bool nameOrder,
                 std::vector<std::unique_ptr<LinkGroupModel>>& removed);
    void ResolveConflictCopies();
    /** The folders directly below the root that are groups now; with anyFolder every one
        that is not hidden nor a sync engine's (when the list told nothing). */
    QSet<QString> GroupFolders(bool anyFolder = false) const;
    QStringList CurrentNames() const;
    qint64 Now() const;

    QString mRoot;
    Corvex::Common::WriteRoot mWriteRoot;
    std::vector<std::unique_ptr<LinkGroupModel>> mGroups;
    IDesktopShell* mShell;
    SyncedList mList;
};

} // namespace Pellavo::Model
