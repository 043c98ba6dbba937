#pragma once

// Parsed `.desktop` files kept for the run, so that a shortcut's icon and name cost one read.

#include "platform/shell/DesktopEntry.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <optional>

namespace Pellavo::Platform {

class DesktopEntryCache final
{
public:
    /** The entry of the file, read again only when its size or time of change differs from
        the last read; nothing when DesktopEntry::Read gives nothing. */
    const std::optional<DesktopEntry>& Find(const QString& path);

    /** Number of files read so far. */
    int ReadCount() const { return mReadCount; }

private:
    struct Cached
    {
        bool isRead = false;
        qint64 size = -1;
        QDateTime modified;
        std::optional<DesktopEntry> entry;
    };

    QHash<QString, Cached> mEntries;
    int mReadCount = 0;
};

} // namespace Pellavo::Platform
