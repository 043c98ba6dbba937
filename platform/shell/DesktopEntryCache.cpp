// Parsed `.desktop` files kept for the run, checked against the file's size and change time.

#include "platform/shell/DesktopEntryCache.h"

#include <QFile>

#include <sys/stat.h>

namespace Pellavo::Platform {

DesktopEntryCache::Stamp DesktopEntryCache::StampOf(const QString& path)
{
    // The raw status, without QFileInfo's further calls and conversion of the time of change
    // to local time (which looks at the time zone file every time): a look-up comes with
    // every shortcut's icon and name.
    struct stat status
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    return {static_cast<qint64>(status.st_dev), static_cast<qint64>(status.st_ino),
            static_cast<qint64>(status.st_size), static_cast<qint64>(status.st_mtim.tv_sec),
            static_cast<qint64>(status.st_mtim.tv_nsec)};
}

const std::optional<DesktopEntry>& DesktopEntryCache::Find(const QString& path)
{
    // One status call per look-up: an edited or replaced file is read again, so a renamed
    // program shows its new name without a restart.
    const Stamp stamp = StampOf(path);
    Cached& cached = mEntries[path];
    if (!cached.isRead || cached.stamp != stamp) {
        cached.entry = DesktopEntry::Read(path);
        cached.stamp = stamp;
        cached.isRead = true;
        ++mReadCount;
    }
    return cached.entry;
}

} // namespace Pellavo::Platform
