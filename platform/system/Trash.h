#pragma once

// Deleting what the user built without losing it for good: files and folders go to the
// user's freedesktop Trash, as file managers do, and are removed only where no Trash takes them.
// What went to the Trash can be put back where it was, as long as that place is free.

#include "toolkit/common/WriteRoot.h"

#include <QString>

namespace Pellavo::Platform {

enum class DiscardResult
{
    Trashed, // moved into a Trash, restorable from the file manager
    Removed, // removed for good: no Trash could take it, or it was a symbolic link
    Kept,    // still there: neither worked (or nothing was there)
};

/** Where a discarded file or folder went in the Trash. */
struct TrashedItem
{
    QString originalPath; // absolute, where it was
    QString file;         // the entry in the Trash's files/ folder
    QString info;         // its .trashinfo in the Trash's info/ folder
    bool isFolder = false;
};

/** Moves the file or folder at path to the Trash; where no Trash takes it, removes it (a
    folder with everything in it). A symbolic link is unlinked itself and never followed:
    trashing it would make the Trash look at where it points. When it went to the Trash and
    trashed is given, trashed says where. */
DiscardResult MoveToTrashOrRemove(const QString& path, TrashedItem* trashed = nullptr);

enum class RestoreResult
{
    Restored,
    Gone,    // no longer in the Trash (emptied, or restored by someone else)
    Taken,   // something stands at the original path again
    Refused, // a link or another kind of entry in the Trash, or a place outside the root
    Failed,  // the move itself failed
};

/** Moves a trashed file or folder back to its original path and removes its .trashinfo. Only
    when the Trash still holds it as it was put there (same kind, no link, a .trashinfo naming
    that path), the original path is free (never overwritten, not even an empty folder) and its
    folder lies inside root. */
RestoreResult RestoreFromTrash(const TrashedItem& trashed, const Corvex::Common::WriteRoot& root);

/** A short reason for the log. */
const char* DescribeRestore(RestoreResult result);

} // namespace Pellavo::Platform
