#pragma once

// Deleting what the user built without losing it for good: files and folders go to the
// user's freedesktop Trash, as file managers do, and are removed only where no Trash takes them.

#include <QString>

namespace Pellavo::Platform {

enum class DiscardResult
{
    Trashed, // moved into a Trash, restorable from the file manager
    Removed, // removed for good: no Trash could take it, or it was a symbolic link
    Kept,    // still there: neither worked (or nothing was there)
};

/** Moves the file or folder at path to the Trash; where no Trash takes it, removes it (a
    folder with everything in it). A symbolic link is unlinked itself and never followed:
    trashing it would make the Trash look at where it points. */
DiscardResult MoveToTrashOrRemove(const QString& path);

} // namespace Pellavo::Platform
