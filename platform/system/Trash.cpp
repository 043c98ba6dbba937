// Moving a file or folder to the Trash, with removal for good as the last resort.

#include "platform/system/Trash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace Pellavo::Platform {

DiscardResult MoveToTrashOrRemove(const QString& path)
{
    if (path.isEmpty())
        return DiscardResult::Kept;
    // lstat: the entry itself, whatever a link in its place points at.
    struct stat status
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return DiscardResult::Kept;

    if (S_ISLNK(status.st_mode))
        return QFile::remove(path) ? DiscardResult::Removed : DiscardResult::Kept;

    if (QFile::moveToTrash(path))
        return DiscardResult::Trashed;

    // No Trash on this file system (nor a home Trash it can be renamed into).
    const bool removed =
        S_ISDIR(status.st_mode) ? QDir(path).removeRecursively() : QFile::remove(path);
    return removed ? DiscardResult::Removed : DiscardResult::Kept;
}

} // namespace Pellavo::Platform
