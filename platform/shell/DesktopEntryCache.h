#pragma once

// Parsed `.desktop` files kept for the run, so that a shortcut's icon and name cost one read.

#include "platform/shell/DesktopEntry.h"
#include "platform/shell/FileStamp.h"

#include <QHash>
#include <QString>

#include <optional>

namespace Pellavo::Platform {

class DesktopEntryCache final
{
public:
    /** The entry of the file, read again only when its size, time of change or identity (a
        file put in its place) differs from the last read; nothing when DesktopEntry::Read
        gives nothing. */
    const std::optional<DesktopEntry>& Find(const QString& path);

    /** Number of files read so far. */
    int ReadCount() const { return mReadCount; }

private:
    struct Cached
    {
        bool isRead = false;
        FileStamp stamp;
        std::optional<DesktopEntry> entry;
    };

    QHash<QString, Cached> mEntries;
    int mReadCount = 0;
};

} // namespace Pellavo::Platform
