// Parsed `.desktop` files kept for the run, checked against the file's size and change time.

#include "platform/shell/DesktopEntryCache.h"

#include <QFileInfo>

namespace Pellavo::Platform {

const std::optional<DesktopEntry>& DesktopEntryCache::Find(const QString& path)
{
    // One stat per look-up: an edited or replaced file is read again, so a renamed program
    // shows its new name without a restart.
    const QFileInfo info(path);
    const qint64 size = info.exists() ? info.size() : -1;
    const QDateTime modified = info.exists() ? info.lastModified() : QDateTime();
    Cached& cached = mEntries[path];
    if (!cached.isRead || cached.size != size || cached.modified != modified) {
        cached.entry = DesktopEntry::Read(path);
        cached.size = size;
        cached.modified = modified;
        cached.isRead = true;
        ++mReadCount;
    }
    return cached.entry;
}

} // namespace Pellavo::Platform
