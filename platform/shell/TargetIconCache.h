#pragma once

// Icons of shortcut targets from the freedesktop icon theme, one shared icon per icon name.

#include "platform/shell/DesktopEntryCache.h"
#include "platform/shell/FileStamp.h"

#include <QHash>
#include <QIcon>
#include <QMimeDatabase>
#include <QString>

namespace Pellavo::Platform {

class TargetIconCache final
{
public:
    /** The icon name (or, for a `.desktop` Icon= that is a file, its path) that a target
        shows: a `.desktop` file's Icon, "folder" for folders, the MIME type's icon for files
        (by name when the file is gone), a fixed name per URI scheme otherwise. A file's
        answer is kept and given again while its stamp stays the same. */
    QString IconNameFor(const QString& target);

    /** The icon for a target; every target with the same icon name gets the same icon
        object. A null icon when the theme has none. */
    QIcon IconFor(const QString& target);

    /** The `.desktop` files read for icons, shared with whatever asks for their names. */
    DesktopEntryCache& Entries() { return mEntries; }
    const DesktopEntryCache& Entries() const { return mEntries; }

    /** Number of distinct icons made so far. */
    int Size() const { return static_cast<int>(mIcons.size()); }

private:
    QIcon MakeIcon(const QString& iconName) const;
    QString IconNameForFile(const QString& path, const FileStamp& stamp);

    struct NamedFile
    {
        FileStamp stamp;
        QString iconName;
    };

    DesktopEntryCache mEntries;
    QMimeDatabase mMimeDatabase;
    QHash<QString, QIcon> mIcons;
    /** The icon names of file targets: a target in several groups, or shown again, is
        neither sniffed nor looked up in the MIME database again. */
    QHash<QString, NamedFile> mFileNames;
};

} // namespace Pellavo::Platform
