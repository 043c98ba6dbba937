#pragma once

// Opening files whose names come from stored data (lists, shortcuts, desktop entries, icons,
// the log) so that the call can never block: a pipe's open waits for its other end forever,
// and a device may do anything. Only regular files are opened. Every file the program
// replaces goes through Replace, so that no failed write ever takes the old content.

#include <QByteArray>
#include <QString>

#include <functional>

#include <sys/stat.h>

namespace Corvex::Common {

class WriteRoot;

class RegularFile final
{
public:
    enum class Status
    {
        Opened,
        Missing,    // nothing at the name (or a link that leads nowhere)
        NotRegular, // a folder, pipe, device or socket
        Refused,    // the write root does not admit the file
        Failed,     // it exists but could not be opened or read
        NotWritten, // not every byte reached the disk (a full disk, an input/output error)
        Overtaken,  // the caller's check just before the rename said no: nothing replaced
    };

    /** What a caller of Replace may ask just before the rename, and learns of what it wrote. */
    struct ReplaceGuard
    {
        /** Called once every byte is on disk, right before the rename; false leaves the old
            file as it was and Replace answers Overtaken. */
        std::function<bool()> mayRename;
        /** The status of the written file as it stands under the name after the rename
            (taken from the written file itself, so a file another writer renamed into place
            at once after ours is never mistaken for ours). */
        struct stat written
        {
        };
    };

    /** Reads at most maxBytes from the start of a regular file into bytes (following links):
        the open itself is non-blocking, and the opened file is confirmed regular before
        anything is read. */
    static Status Read(const QString& path, qint64 maxBytes, QByteArray& bytes);

    /** Opens path for appending, creating it (0644 less the umask) when missing. A link at
        the name is never followed, a pipe never waited for, and the root must admit the
        file. Answers the descriptor, or -1 with status telling why. */
    static int OpenForAppending(const QString& path, const WriteRoot& root, Status& status);

    /** Creates path and writes bytes to it, failing when anything (a link too) stands at the
        name already, or when the root does not admit it. A failed write leaves no file. */
    static Status WriteNew(const QString& path, const QByteArray& bytes, const WriteRoot& root);

    /** Replaces path with bytes, or creates it. The bytes go to a new sibling file (path +
        "." + six letters or digits), written without a buffer of its own, synced and renamed
        over the name only once every byte is on disk; any failure (a full disk) removes the
        sibling and leaves the old file as it was, byte for byte. The root must admit the file.
        A file kept read-only is not replaced; an existing file keeps its permissions. */
    static Status Replace(const QString& path, const QByteArray& bytes, const WriteRoot& root);
    /** The same, asking guard.mayRename (when set) right before the rename and filling
        guard.written. */
    static Status Replace(const QString& path, const QByteArray& bytes, const WriteRoot& root,
                          ReplaceGuard& guard);

    /** A short reason for the log. */
    static const char* Describe(Status status);
};

} // namespace Corvex::Common
