#pragma once

// What one status call tells of a file: enough to see that it changed, or that another file
// was put in its place, since something was last read from it.

#include <QString>

struct stat;

namespace Pellavo::Platform {

struct FileStamp
{
    qint64 device = -1;
    qint64 inode = -1;
    qint64 mode = -1;
    qint64 size = -1;
    qint64 changedSeconds = -1;
    qint64 changedNanoseconds = -1;

    /** The stamp of the file at path, links followed; all -1 when there is none. */
    static FileStamp Of(const QString& path);
    /** The stamp that a status call already made tells. */
    static FileStamp FromStatus(const struct stat& status);
    /** When the file at path came into being where the file system keeps that (statx's birth
        time), else its last change, in milliseconds since the epoch; 0 when there is none. */
    static qint64 CreatedMilliseconds(const QString& path);

    bool Exists() const { return mode != -1; }
    bool IsFolder() const;
    bool IsRegularFile() const;

    bool operator==(const FileStamp&) const = default;
};

} // namespace Pellavo::Platform
