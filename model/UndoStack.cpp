// Remembering deletions that went to the Trash and putting the last one back.

#include "model/UndoStack.h"

#include "model/LinkGroupModel.h"
#include "model/LinkItemModel.h"
#include "model/PellavoModel.h"
#include "toolkit/logging/Log.h"

#include <QDir>
#include <QFileInfo>

namespace Pellavo::Model {

namespace Logging = Corvex::Common::Logging;
using Platform::RestoreResult;

namespace {

// A failed outcome that carries why; group and index keep their defaults, null and -1.
UndoStack::Outcome Failure(RestoreResult reason)
{
    UndoStack::Outcome outcome;
    outcome.kind = UndoStack::Outcome::Kind::Failed;
    outcome.reason = reason;
    return outcome;
}

} // namespace

UndoStack::UndoStack(PellavoModel& model) : mModel(model) {}

void UndoStack::DeleteGroup(LinkGroupModel* group)
{
    // The position is taken before the deletion, while the group is still in the model; a group
    // the model does not hold, or a deletion that did not reach the Trash, leaves nothing to undo.
    const int index = mModel.IndexOf(group);
    if (index < 0)
        return;
    if (std::optional<Platform::TrashedItem> trashed = mModel.DeleteGroup(group))
        mEntries.emplace_back(DeletedGroup{std::move(*trashed), index});
}

void UndoStack::RemoveLink(LinkGroupModel* group, int index)
{
    if (group == nullptr || index < 0 || index >= group->Count())
        return;
    // The tooltip flag is read before removal, since the item goes with it; an out-of-range index
    // or null group is ignored.
    const bool tip = group->Item(index)->mIsShowingToolTip;
    if (std::optional<Platform::TrashedItem> trashed = group->RemoveLink(index))
        mEntries.emplace_back(DeletedShortcut{std::move(*trashed), group->mFolder, index, tip});
}

UndoStack::Outcome UndoStack::Undo()
{
    if (mEntries.empty())
        return {};
    // Popped before restoring, so an entry whose restore fails is dropped as well; an empty stack
    // answers Nothing.
    const auto entry = std::move(mEntries.back());
    mEntries.pop_back();
    if (const auto* group = std::get_if<DeletedGroup>(&entry))
        return UndoGroup(*group);
    return UndoShortcut(std::get<DeletedShortcut>(entry));
}

UndoStack::Outcome UndoStack::UndoGroup(const DeletedGroup& entry)
{
    // Only a folder directly below the data root is a group of the list.
    const QFileInfo original(entry.trashed.originalPath);
    // Cleaned absolute paths are compared: with root /data/links, /data/links/Work passes and
    // /data/links/sub/Work is refused.
    if (QDir::cleanPath(original.absolutePath()) !=
        QDir::cleanPath(QFileInfo(mModel.Root()).absoluteFilePath())) {
        Logging::LogErr("UndoStack::UndoGroup", "kept ", entry.trashed.file, ": ",
                        entry.trashed.originalPath, " is not below ", mModel.Root());
        return Failure(RestoreResult::Refused);
    }
    const RestoreResult result = Platform::RestoreFromTrash(entry.trashed, mModel.GetWriteRoot());
    if (result != RestoreResult::Restored) {
        Logging::LogErr("UndoStack::UndoGroup", "could not restore ", entry.trashed.originalPath,
                        ": ", Platform::DescribeRestore(result));
        return Failure(result);
    }
    // Only once the folder is back is it put into the list, at its old position.
    LinkGroupModel* group = mModel.InsertGroup(original.fileName(), entry.index);
    if (group == nullptr)
        return Failure(RestoreResult::Failed);
    // The reported index is read back from the model, so it is where the group ended up rather
    // than entry.index.
    return {Outcome::Kind::GroupRestored, group, mModel.IndexOf(group), result};
}

UndoStack::Outcome UndoStack::UndoShortcut(const DeletedShortcut& entry)
{
    // The group may have been deleted (and restored, as a new group) since.
    LinkGroupModel* group = nullptr;
    // Matched by folder path, not by pointer, so a group restored since as a new object still
    // takes its shortcut back.
    for (const auto& candidate : mModel.Groups()) {
        if (candidate->mFolder == entry.groupFolder)
            group = candidate.get();
    }
    if (group == nullptr) {
        Logging::LogErr("UndoStack::UndoShortcut", "kept ", entry.trashed.file,
                        ": its group is gone");
        return Failure(RestoreResult::Refused);
    }
    // The trashed file must have sat directly in that group's folder.
    if (QDir::cleanPath(QFileInfo(entry.trashed.originalPath).absolutePath()) !=
        QDir::cleanPath(QFileInfo(group->mFolder).absoluteFilePath())) {
        Logging::LogErr("UndoStack::UndoShortcut", "kept ", entry.trashed.file, ": ",
                        entry.trashed.originalPath, " is not in ", group->mFolder);
        return Failure(RestoreResult::Refused);
    }
    const RestoreResult result = Platform::RestoreFromTrash(entry.trashed, mModel.GetWriteRoot());
    if (result != RestoreResult::Restored) {
        Logging::LogErr("UndoStack::UndoShortcut", "could not restore ", entry.trashed.originalPath,
                        ": ", Platform::DescribeRestore(result));
        return Failure(result);
    }
    LinkItemModel* item = group->InsertLink(entry.trashed.originalPath, entry.index);
    // The restored item's tooltip flag is set back, and the group's config saved, only when it
    // differs from the remembered one.
    if (item->mIsShowingToolTip != entry.isShowingToolTip) {
        item->mIsShowingToolTip = entry.isShowingToolTip;
        group->SaveConfig();
    }
    return {Outcome::Kind::ShortcutRestored, group, group->IndexOf(item), result};
}

} // namespace Pellavo::Model
