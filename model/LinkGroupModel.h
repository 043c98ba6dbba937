#pragma once

// One group: a folder of shortcut files, config.txt listing them in display order with their
// tooltip flags, and settings.txt with the display settings. Every change of the list is
// written to config.txt at once.

#include "model/LinkGroupSettings.h"
#include "model/LinkRemoval.h"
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

class LinkGroupModel
{
public:
    /** The shell is handed to every item (may be null). */
    explicit LinkGroupModel(IDesktopShell* shell = nullptr);
    ~LinkGroupModel();

    LinkGroupModel(const LinkGroupModel&) = delete;
    LinkGroupModel& operator=(const LinkGroupModel&) = delete;

    /** Sets mFolder and the settings' file, loads the settings, then LoadLinks. Writes are
        not confined beyond refusing a link or other non-regular file at a written name. */
    void Load(const QString& folder);
    /** The same, with every write (config.txt, settings.txt, copied shortcuts) confined to
        root; what an interrupted save left beside the two files is removed first. */
    void Load(const QString& folder, Corvex::Common::WriteRoot root);
    /** Rebuilds mItems from config.txt; with no listed shortcut, adopts the folder's *.lnk in
        name order and writes the list once. An unreadable count keeps the numbered entries
        present and writes the list back with a valid count. */
    void LoadLinks();
    /** Writes config.txt from mItems in one atomic write; false when refused. A list that
        someone else wrote since it was last read is taken in first (MergeLists of what was
        read, what memory holds and what the file holds), so that their shortcuts are not
        dropped by this save; mOnTakenIn is called then. */
    bool SaveConfig();
    /** Takes in what changed in the folder since it was last read or written: settings.txt,
        config.txt (merged as SaveConfig does) and shortcut files that came or went (a new
        one is appended, unwritten). A sync engine's conflict copy of config.txt is merged
        into it first and goes to the Trash. Answers whether anything shown changed; what
        this model wrote itself is no change. */
    bool ReloadIfChanged();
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

private:
    class FolderFiles;
    /** What config.txt held when it was last read or written. */
    struct StoredLinks
    {
        QStringList names;
        QList<bool> tips;
    };

    std::unique_ptr<LinkItemModel> NewItem(const QString& path) const;
    void AdoptFolderFiles(const FolderFiles& files);
    /** Rebuilds mItems from the three-way merge with the list on disk, whose stamp that is. */
    bool TakeInStoredList(const FolderFiles& files, const Platform::FileStamp& stamp);
    /** Merges a sync engine's conflict copies of config.txt into it; logs the copies of
        shortcuts once. */
    void ResolveConflictCopies(const FolderFiles& files);
    /** The shortcut files of the folder, without a sync engine's files. */
    QSet<QString> ShortcutFiles(const FolderFiles& files) const;
    StoredLinks CurrentLinks() const;
    void Remember(StoredLinks links, const Platform::FileStamp& stamp);

    IDesktopShell* mShell;
    Corvex::Common::WriteRoot mWriteRoot;
    // What was last read or written: the base of a merge, and the stamps that tell another
    // writer's change from ours.
    StoredLinks mStored;
    Platform::FileStamp mConfigStamp;
    QSet<QString> mShortcutFiles;
    QSet<QString> mLoggedConflictCopies;
};

} // namespace Pellavo::Model
