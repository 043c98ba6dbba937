// Parsed `.desktop` files kept for the run, checked against the file's stamp.

#include "platform/shell/DesktopEntryCache.h"

namespace Pellavo::Platform {

const std::optional<DesktopEntry>& DesktopEntryCache::Find(const QString& path)
{
    // One status call per look-up: an edited or replaced file is read again, so a renamed
    // program shows its new name without a restart.
    const FileStamp stamp = FileStamp::Of(path);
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
