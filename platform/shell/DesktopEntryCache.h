#pragma once

// Parsed `.desktop` files kept for the run, so that a shortcut's icon and name cost one read.

#include "platform/shell/DesktopEntry.h"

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
    /** What one status call tells of a file; all -1 when there is none. */
    struct Stamp
    {
        qint64 device = -1;
        qint64 inode = -1;
        qint64 size = -1;
        qint64 changedSeconds = -1;
        qint64 changedNanoseconds = -1;

        bool operator==(const Stamp&) const = default;
    };

    struct Cached
    {
        bool isRead = false;
        Stamp stamp;
        std::optional<DesktopEntry> entry;
    };

    static Stamp StampOf(const QString& path);

    QHash<QString, Cached> mEntries;
    int mReadCount = 0;
};

} // namespace Pellavo::Platform
