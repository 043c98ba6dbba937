#pragma once

// Undo of deletions within a run: each group or shortcut deleted through it that went to the
// Trash is remembered with its place in the lists, and Undo puts the last one back there.
// Nothing of it is stored; the lists keep their formats.

#include "platform/system/Trash.h"

#include <QString>

#include <variant>
#include <vector>

namespace Pellavo::Model {

class LinkGroupModel;
class PellavoModel;

class UndoStack final
{
public:
    /** A group folder in the Trash and its position in groups.txt. */
    struct DeletedGroup
    {
        Platform::TrashedItem trashed;
        int index = 0;
    };
    /** A shortcut file in the Trash, its group's folder, its position in config.txt and its
        tooltip flag. */
    struct DeletedShortcut
    {
        Platform::TrashedItem trashed;
        QString groupFolder;
        int index = 0;
        bool isShowingToolTip = true;
    };

    /** What an Undo did. */
    struct Outcome
    {
        enum class Kind
        {
            Nothing,          // nothing to undo
            GroupRestored,    // group is back at index of the group list
            ShortcutRestored, // shortcut index of group is back
            Failed,           // the entry could not be restored and is dropped; nothing changed
        };
        Kind kind = Kind::Nothing;
        LinkGroupModel* group = nullptr;
        int index = -1;
        Platform::RestoreResult reason = Platform::RestoreResult::Restored;
    };

    explicit UndoStack(PellavoModel& model);

    UndoStack(const UndoStack&) = delete;
    UndoStack& operator=(const UndoStack&) = delete;

    /** The model's DeleteGroup; remembered when the folder went to the Trash. */
    void DeleteGroup(LinkGroupModel* group);
    /** The group's RemoveLink; remembered when the file went to the Trash. */
    void RemoveLink(LinkGroupModel* group, int index);

    /** Restores the last remembered deletion and forgets it, whether or not it came back. */
    Outcome Undo();

    bool CanUndo() const { return !mEntries.empty(); }
    int Depth() const { return static_cast<int>(mEntries.size()); }

private:
    Outcome UndoGroup(const DeletedGroup& entry);
    Outcome UndoShortcut(const DeletedShortcut& entry);

    PellavoModel& mModel;
    std::vector<std::variant<DeletedGroup, DeletedShortcut>> mEntries;
};

} // namespace Pellavo::Model
