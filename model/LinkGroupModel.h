#pragma once

// One group: a folder of shortcut files, config.txt listing them in display order with their
// tooltip flags, and settings.txt with the display settings. Every change of the list is
// written to config.txt at once.
//
// Membership comes from the files, order from the list: every shortcut file in the folder is
// shown, listed or not (the unlisted ones after the listed, oldest first, and written into the
// list at once), and a shortcut leaves only when its file goes. A listed name whose file has
// not come (yet) stays in the list, not shown, for kPendingMilliseconds; a missing, empty or
// damaged list removes nothing.

#include "model/LinkGroupSettings.h"
#include "model/LinkRemoval.h"
#include "model/SyncedList.h"
#include "platform/shell/FileStamp.h"
#include "platform/system/Trash.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <cstddef>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Pellavo::Platform {
class IDesktopShell;
} // namespace Pellavo::Platform

namespace Pellavo::Model {

using Platform::IDesktopShell;

class LinkItemModel;

/** Which of a group's display settings a change touched. */
enum class SettingsChange
{
    Place,
    Columns,
    IconStyle,
    Background,
    Title,
};

class LinkGroupModel : private SyncedList::Owner
{
public:
    /** The shell is handed to every item (may be null). */
    explicit LinkGroupModel(IDesktopShell* shell = nullptr);
    ~LinkGroupModel() override;

    LinkGroupModel(const LinkGroupModel&) = delete;
    LinkGroupModel& operator=(const LinkGroupModel&) = delete;

    /** Sets mFolder and the settings' file, loads the settings, then LoadLinks. Writes are
        not confined beyond refusing a link or other non-regular file at a written name. */
    void Load(const QString& folder);
    /** The same, with every write (config.txt, settings.txt, copied shortcuts) confined to
        root; what an interrupted save left beside the two files is removed first. */
    void Load(const QString& folder, Corvex::Common::WriteRoot root);
    /** How long a listed name whose file is missing stays in the list. */
    static constexpr qint64 kPendingMilliseconds = SyncedList::kPendingMilliseconds;

    /** Rebuilds mItems from config.txt and the folder's shortcut files: the listed ones in
        list order, then the unlisted ones (with no list at all in name order, else oldest
        first), which are written into the list at once. An unreadable count keeps the
        numbered entries present and writes the list back with a valid count. */
    void LoadLinks();
    /** Writes config.txt from mItems (and the listed names not shown) in one atomic write;
        false when refused. A list that someone else wrote since it was last read is taken
        in first (MergeLists of what was read, what memory holds and what the file holds),
        also when it is renamed into place while ours is written; mOnTakenIn is called
        then. No item is destroyed by a save. */
    bool SaveConfig();
    /** Takes in what changed in the folder since it was last read or written: settings.txt,
        config.txt (merged as SaveConfig does) and shortcut files that came or went (the new
        ones are shown and listed at once). A sync engine's conflict copy of config.txt is
        merged into it first and goes to the Trash. Answers whether anything shown changed;
        what this model wrote itself is no change. */
    bool ReloadIfChanged();
    /** The names config.txt holds or will hold at the next save, shown or not, in order. */
    const QStringList& ListedNames() const { return mList.Order(); }
    /** The item at path, or null. */
    LinkItemModel* ItemOfPath(const QString& path) const;

    /** Appends a new item with that path; nothing is written. */
    LinkItemModel* AddLink(const QString& path);
    /** AddLink, then SaveConfig. */
    LinkItemModel* AddLinkAndSave(const QString& path);
    /** Inserts a new item before position (beyond the end: at the end), then SaveConfig. */
    LinkItemModel* InsertLink(const QString& path, int position);
    /** Copies a shortcut file into the folder under a free name ("Tool.lnk",
        "Tool copy0.lnk", ...), then InsertLink with the copy. Only a regular file is read,
        and the copy is a new file that the write root admits. */
    LinkItemModel* AddLinkFile(const QString& source, int position);
    /** Moves item from to insertion position to (0..count); writes only when it moved. */
    void MoveLink(int from, int to);
    /** Moves the item's shortcut file to the Trash, or removes it for good (never its target,
        nor a file in a folder the write root does not admit), drops the item, SaveConfig.
        Answers where in the Trash the file went, when it went there. */
    std::optional<Platform::TrashedItem> RemoveLink(int index,
                                                    LinkRemoval removal = LinkRemoval::ToTrash);

    /** Number of items, and item i (0 <= i < Count()). */
    int Count() const { return static_cast<int>(mItems.size()); }
    LinkItemModel* Item(int index) const
    {
        return mItems.at(static_cast<std::size_t>(index)).get();
    }
    /** The index of an item, or -1. */
    int IndexOf(const LinkItemModel* item) const;

    // Each change of the display settings: the new value in mSettings, settings.txt saved
    // (a refused write keeps the change in memory), then mOnSettingsChanged. Answers whether
    // the file was written.
    /** The top-left corner on the panel. */
    bool MoveTo(int x, int y);
    /** The column count (0 or less: five). */
    bool SetColumns(int columns);
    bool SetIconStyle(bool isLarge, bool isTitleVisible);
    /** A background index below LinkGroupSettings::kBackgroundCount; others are refused. */
    bool SetBackground(int index);
    /** The name (LinkGroupSettings::CleanTitle); empty removes it. */
    bool SetTitle(const QString& title);
    /** The group's name; empty when it has none. */
    QString Title() const { return mSettings.Title; }
    /** How log lines name the group: its folder's name, and its own in quotes when it has
        one. */
    QString LogName() const;

    /** The desktop the group and its shortcuts ask from now on; not owned. */
    void SetShell(IDesktopShell* shell);

    /** The shortcuts in display order. */
    std::vector<std::unique_ptr<LinkItemModel>> mItems;
    /** Full path of the group folder, without a trailing separator. */
    QString mFolder;
    LinkGroupSettings mSettings;
    /** Called when a save took in items that another writer listed or dropped; set by
        whoever shows the items. */
    std::function<void()> mOnTakenIn;
    /** Called after each settings change above; set by whoever shows the group. */
    std::function<void(SettingsChange)> mOnSettingsChanged;
    /** The clock that ages listed names whose file is missing, in milliseconds. */
    std::function<qint64()> mNow;
    /** Called by a save right before its list is renamed into place: where a test puts the
        sync engine's own rename, the moment a check that came earlier would miss. */
    std::function<void()> mBeforeReplace;

private:
    class FolderFiles;

    std::unique_ptr<LinkItemModel> NewItem(const QString& path) const;
    SyncedList::Entries Shown() const override;
    void TakeInBeforeSave(const Platform::FileStamp& stamp) override;
    /** Merges the list on disk, whose stamp that is, into the list; a shortcut whose file is
        here keeps its place when the list drops it, and the items take the merged flags. */
    void TakeInStoredList(const QSet<QString>& files, const Platform::FileStamp& stamp);
    /** mItems anew from the list and the shortcut files (SyncedList::Arrange). With
        keepItems no item goes (a save in the middle of a command). Answers whether unlisted
        files were appended. */
    bool Rebuild(const QSet<QString>& files, bool keepItems, bool nameOrder = false);
    /** Merges a sync engine's conflict copies of config.txt into it; logs the copies of
        shortcuts once. */
    void ResolveConflictCopies(const FolderFiles& files);
    /** The shortcut files of the folder, without a sync engine's files. */
    QSet<QString> ShortcutFiles(const FolderFiles& files) const;
    qint64 Now() const;
    /** Saves the settings and tells of the change. */
    bool SaveSettings(SettingsChange change);

    IDesktopShell* mShell;
    Corvex::Common::WriteRoot mWriteRoot;
    SyncedList mList;
    QSet<QString> mLoggedConflictCopies;
};

} // namespace Pellavo::Model
